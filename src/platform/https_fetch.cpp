/*
 * Downloads over HTTPS with libcurl, streaming to callbacks. https_fetch sets up one handle and a
 * Transfer that lives on its stack for the whole blocking call; on_body and on_progress get that
 * Transfer, consult the sink and note in it why they stopped. After the transfer the noted reason
 * is looked at first, then curl's own result, then the HTTP status. https_get takes the same path
 * with a sink that appends to a string.
 */
#include "platform/https_fetch.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <memory>

namespace fc::platform {

namespace {

struct Transfer {
  CURL* curl = nullptr;
  const FetchSink* sink = nullptr;
  std::uint64_t max_bytes = 0;
  std::uint64_t received = 0;
  // Set by announce(), so the sink's started callback runs at most once.
  bool started = false;
  std::string failure;  // set when the sink or the size limit stopped the transfer
};

std::string too_large(std::uint64_t max_bytes) {
  return "the answer is larger than " + std::to_string(max_bytes) + " bytes";
}

void announce(Transfer& t) {
  if (t.started) return;
  t.started = true;
  // Stays -1 when the server gave no length; the sink then gets nullopt, while 0 is a real length.
  curl_off_t length = -1;
  curl_easy_getinfo(t.curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
  std::optional<std::uint64_t> announced;
  if (length >= 0) announced = static_cast<std::uint64_t>(length);
  if (t.sink->started) t.sink->started(announced);
}

std::size_t on_body(char* data, std::size_t size, std::size_t count, void* user) {
  auto& t = *static_cast<Transfer*>(user);
  const std::size_t n = size * count;
  long status = 0;
  curl_easy_getinfo(t.curl, CURLINFO_RESPONSE_CODE, &status);
  if (status < 200 || status > 299) return n;  // an error page: read and dropped
  announce(t);
  t.received += n;
  // The total is checked before the chunk is passed on: with a limit of 10 and chunks of 6 and 6,
  // the sink gets the first, and the second stops the transfer at 12.
  if (t.received > t.max_bytes) {
    t.failure = too_large(t.max_bytes);
    return CURL_WRITEFUNC_ERROR;
  }
  if (n == 0 || !t.sink->chunk) return n;
  if (auto status_ok = t.sink->chunk(std::span<const char>(data, n)); !status_ok) {
    t.failure = status_ok.error();
    return CURL_WRITEFUNC_ERROR;
  }
  return n;
}

int on_progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  auto& t = *static_cast<Transfer*>(user);
  if (!t.sink->cancelled()) return 0;
  t.failure = "the download was cancelled";
  return 1;
}

}  // namespace

// The scheme is compared without regard to case; what follows it is not checked here.
bool is_https_url(const std::string& url) {
  constexpr std::string_view kScheme = "https://";
  // Keeps std::equal within the URL and refuses a bare scheme with nothing after it.
  if (url.size() <= kScheme.size()) return false;
  return std::equal(kScheme.begin(), kScheme.end(), url.begin(),
                    [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
}

Status https_fetch(const std::string& url, const HttpsOptions& options, const FetchSink& sink,
                   std::uint64_t max_bytes) {
  if (!is_https_url(url)) return fail("refused to fetch " + url + ": only HTTPS is allowed");
  std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), &curl_easy_cleanup);
  if (!curl) return fail("http client unavailable");
  Transfer t;
  t.curl = curl.get();
  t.sink = &sink;
  t.max_bytes = max_bytes;
  // Zeroed, so an empty text later means curl wrote none and curl_easy_strerror serves instead.
  char error[CURL_ERROR_SIZE] = {};
  CURL* c = curl.get();
  curl_easy_setopt(c, CURLOPT_URL, url.c_str());
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "https");
  curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "https");
  curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(c, CURLOPT_MAXREDIRS, 10L);
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!options.ca_file.empty()) curl_easy_setopt(c, CURLOPT_CAINFO, options.ca_file.c_str());
#ifdef FC_TEST_AUTOMATION
  // Must follow the setting above that turns redirects on, since the later value wins.
  if (apply_loopback_trust(c, url, options.loopback_trust)) curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
#endif
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, options.connect_timeout_s);
  if (options.total_timeout_s > 0) curl_easy_setopt(c, CURLOPT_TIMEOUT, options.total_timeout_s);
  if (options.stall_timeout_s > 0) {
    // At least 1, because a limit of 0 would switch curl's speed check off.
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, std::max(options.min_rate_bytes_per_s, 1L));
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, options.stall_timeout_s);
  }
  if (!options.user_agent.empty()) curl_easy_setopt(c, CURLOPT_USERAGENT, options.user_agent.c_str());
  // Keeps curl from using signals for its timeouts, as a multi-threaded program needs.
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, error);
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &on_body);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &t);
  if (sink.cancelled) {
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, &on_progress);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, &t);
    // curl calls the progress function only with NOPROGRESS off.
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
  }
  // An announced length over the limit is refused when the headers arrive,
  // before any of the body is taken; a body without a length is counted in
  // on_body.
  curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE,
                   static_cast<curl_off_t>(std::min<std::uint64_t>(max_bytes, INT64_MAX)));
  // A length that the body does not reach is an error, never a short file.
  curl_easy_setopt(c, CURLOPT_IGNORE_CONTENT_LENGTH, 0L);

  const CURLcode rc = curl_easy_perform(c);
  // Comes first: a stop by a callback shows in curl's result as a mere write or abort error, while
  // the real reason is in failure.
  if (!t.failure.empty()) return fail(t.failure);
  if (rc == CURLE_FILESIZE_EXCEEDED) return fail(too_large(max_bytes));
  if (rc != CURLE_OK) {
    std::string text = error[0] != '\0' ? error : curl_easy_strerror(rc);
    return fail("fetching " + url + " failed: " + text);
  }
  long status = 0;
  curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
  // curl counts an HTTP error as a finished transfer, and on_body dropped its page, so the status
  // decides here.
  if (status < 200 || status > 299) return fail("fetching " + url + " failed: HTTP status " + std::to_string(status));
  announce(t);  // an empty body still starts
  return {};
}

Result<std::string> https_get(const std::string& url, const HttpsOptions& options, std::uint64_t max_bytes) {
  std::string body;
  FetchSink sink;
  sink.chunk = [&body](std::span<const char> chunk) -> Status {
    body.append(chunk.data(), chunk.size());
    return {};
  };
  if (auto status = https_fetch(url, options, sink, max_bytes); !status) return fail(status.error());
  return body;
}

}  // namespace fc::platform
