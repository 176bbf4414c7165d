/*
 * Sends HTTPS requests with libcurl and follows redirects itself, one transfer per hop.
 * HttpClient::send sets a deadline, then loops: perform borrows a pooled handle, configures it and
 * runs the transfer, while the callbacks fill an Exchange and may stop it early. The loop reads
 * the recorded stop reason before curl's result code, because a deliberate stop also looks like an
 * error to curl. Handles share DNS and TLS session caches under the locks in Impl, and create must
 * have set those up before the first send.
 */
#include "cloud/http_client.h"

#include <curl/curl.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <mutex>

namespace fc::cloud {
namespace {

using Clock = std::chrono::steady_clock;

// Bounds only the handles kept for reuse, not the transfers running at once; release frees a
// handle that finds the pool full.
constexpr std::size_t IDLE_HANDLES_MAX = 16;

// Header names compare without regard to case. The casts matter because std::tolower is undefined
// for negative char values.
bool iequals(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

std::string_view trim_header_value(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n'))
    s.remove_suffix(1);
  return s;
}

// same_origin is a plain text comparison, so it relies on parse_url having lowercased the scheme
// and host and filled in the default port.
struct UrlParts {
  std::string url;
  std::string scheme;
  std::string host;
  std::string port;
  bool same_origin(const UrlParts& o) const { return scheme == o.scheme && host == o.host && port == o.port; }
};

std::string lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
  return s;
}

// Parses `location` as an absolute address, or relative to `base` when given.
std::optional<UrlParts> parse_url(const std::string& location, const std::string* base = nullptr) {
  CURLU* h = curl_url();
  if (h == nullptr) return std::nullopt;
  std::optional<UrlParts> out;
  // curl allocates each part it hands out, so the text is copied and the original freed here.
  auto get = [&](CURLUPart part, unsigned flags, std::string& into) {
    char* value = nullptr;
    if (curl_url_get(h, part, &value, flags) != CURLUE_OK) return false;
    into = value;
    curl_free(value);
    return true;
  };
  bool ok = true;
  if (base != nullptr) ok = curl_url_set(h, CURLUPART_URL, base->c_str(), 0) == CURLUE_OK;
  // Schemes unknown to libcurl still parse, so on_header can refuse such a redirect by its scheme.
  // If parsing failed, the answer would count as an ordinary one without a redirect.
  ok = ok && curl_url_set(h, CURLUPART_URL, location.c_str(), CURLU_NON_SUPPORT_SCHEME) == CURLUE_OK;
  UrlParts parts;
  if (ok && get(CURLUPART_URL, 0, parts.url) && get(CURLUPART_SCHEME, 0, parts.scheme) &&
      get(CURLUPART_HOST, 0, parts.host)) {
    if (!get(CURLUPART_PORT, CURLU_DEFAULT_PORT, parts.port)) parts.port.clear();
    parts.scheme = lower(parts.scheme);
    parts.host = lower(parts.host);
    out = std::move(parts);
  }
  curl_url_cleanup(h);
  return out;
}

bool is_redirect(std::uint16_t status) {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// The system's own ETIMEDOUT counts as a timeout too, since curl may report it as a failed
// connection rather than as an elapsed time limit.
TransportFailure failure_of(CURLcode code, long os_errno, const char* errbuf) {
  TransportFailure f;
  f.timed_out = code == CURLE_OPERATION_TIMEDOUT || os_errno == ETIMEDOUT;
  f.detail = curl_easy_strerror(code);
  if (errbuf != nullptr && *errbuf != '\0') f.detail += std::string(": ") + errbuf;
  return f;
}

TransportFailure failure_text(std::string detail) { return TransportFailure{false, std::move(detail)}; }

// One exchange with the service (one hop of a redirect chain).
struct Exchange {
  // Points into the Hop being sent, which must outlive the transfer; on_header resolves a relative
  // Location against it.
  const UrlParts* url = nullptr;
  int redirects_so_far = 0;
  int max_redirects = 0;
  std::optional<std::uint16_t> drop_status;
  bool drop_any = false;
  std::size_t body_max = ANSWER_BODY_MAX;

  // How often libcurl was about to send the request (see on_before_send).
  int sends = 0;
  // Set at the blank line that ends the final head. From then on send treats a broken transfer as
  // an answer with a damaged body, not as a failure without an answer.
  bool head_done = false;
  std::uint16_t status = 0;
  HttpHeaders headers;
  std::string body;

  // Why a callback ended the transfer on purpose. curl reports each of these as a write error, so
  // the reason has to be kept here.
  enum class Stop { None, Redirect, RedirectRefused, TooManyRedirects, DropBody, BodyTooLarge } stop = Stop::None;
  std::optional<UrlParts> redirect_to;
};

// libcurl sends a request again, over a new connection, when a reused
// connection turns out to be dead before any answer arrived. The service
// may have received and acted on the first send, so there is no second:
// the exchange fails instead, and the caller decides.
int on_before_send(void* user, char*, char*, int, int) {
  auto& ex = *static_cast<Exchange*>(user);
  return ++ex.sends > 1 ? CURL_PREREQFUNC_ABORT : CURL_PREREQFUNC_OK;
}

// curl calls this once per header line, and returning anything but the line's length ends the
// transfer. A status line starts a new head, the following lines collect headers, and the blank
// line decides whether the body is wanted.
std::size_t on_header(char* data, std::size_t size, std::size_t count, void* user) {
  auto& ex = *static_cast<Exchange*>(user);
  const std::size_t len = size * count;
  if (ex.head_done) return len;  // trailers of a chunked body
  std::string_view line(data, len);
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);

  if (line.substr(0, 5) == "HTTP/") {
    // A new head (after an interim 1xx one): "HTTP/1.1 200 OK".
    ex.headers.clear();
    ex.status = 0;
    const auto sp = line.find(' ');
    // For "HTTP/1.1 200 OK" the space is at 8 and the three digits start at 9, giving 2*100 + 0*10
    // + 0 = 200. A malformed line leaves the status 0, which the blank line treats like an interim
    // head.
    if (sp != std::string_view::npos && line.size() >= sp + 4) {
      const std::string_view code = line.substr(sp + 1, 3);
      if (std::all_of(code.begin(), code.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        ex.status = static_cast<std::uint16_t>((code[0] - '0') * 100 + (code[1] - '0') * 10 + (code[2] - '0'));
      }
    }
    return len;
  }
  if (!line.empty()) {
    const auto colon = line.find(':');
    if (colon != std::string_view::npos) {
      ex.headers.emplace_back(std::string(line.substr(0, colon)),
                              std::string(trim_header_value(line.substr(colon + 1))));
    }
    return len;
  }
  // The blank line that ends a head.
  if (ex.status < 200) return len;  // interim answer; the real head follows
  ex.head_done = true;

  if (is_redirect(ex.status)) {
    const auto location =
        std::find_if(ex.headers.begin(), ex.headers.end(), [](const auto& h) { return iequals(h.first, "Location"); });
    if (location != ex.headers.end()) {
      if (auto next = parse_url(location->second, &ex.url->url)) {
        // With max_redirects 5, hops 0 to 4 may redirect and the hop numbered 5 may not. The count
        // is tested before the scheme, so it decides the error when both are wrong.
        if (ex.redirects_so_far >= ex.max_redirects) {
          ex.stop = Exchange::Stop::TooManyRedirects;
        } else if (next->scheme != "https") {
          ex.stop = Exchange::Stop::RedirectRefused;
        } else {
          ex.stop = Exchange::Stop::Redirect;
          ex.redirect_to = std::move(next);
        }
        return 0;  // the redirect's own body is not read
      }
    }
  }
  // Comes after the redirect check, so a request that drops its body still follows redirects and
  // drops only the final answer's body.
  if (ex.drop_any || (ex.drop_status && *ex.drop_status == ex.status)) {
    ex.stop = Exchange::Stop::DropBody;
    return 0;
  }
  return len;
}

std::size_t on_body(char* data, std::size_t size, std::size_t count, void* user) {
  auto& ex = *static_cast<Exchange*>(user);
  const std::size_t len = size * count;
  // The subtraction cannot wrap, because the stored size never exceeds the bound. With a bound of
  // 10 and 8 bytes held, a chunk of 2 fits and a chunk of 3 stops the transfer.
  if (len > ex.body_max - ex.body.size()) {
    // Nothing more is kept of a body over the bound, nor read.
    ex.stop = Exchange::Stop::BodyTooLarge;
    // Swapping with an empty string gives the memory back at once; clear() could keep the
    // capacity.
    std::string().swap(ex.body);
    return 0;
  }
  ex.body.append(data, len);
  return len;
}

struct HeaderList {
  curl_slist* list = nullptr;
  ~HeaderList() { curl_slist_free_all(list); }
  // curl copies the line. On failure it returns null and leaves the old list intact, so the member
  // is replaced only on success and the destructor still frees everything added so far.
  bool add(const std::string& line) {
    curl_slist* next = curl_slist_append(list, line.c_str());
    if (next == nullptr) return false;
    list = next;
    return true;
  }
};

// The request as it stands at one hop of a redirect chain.
struct Hop {
  UrlParts url;
  std::string method;
  std::shared_ptr<const std::string> body;
  std::string content_type;
  HttpHeaders headers;
};

// "Accept", no "Expect", the body's type, then the request's own headers.
bool fill_header_list(const Hop& hop, HeaderList& list) {
  // A name with nothing after the colon tells curl to leave that header out; "Expect:" thus avoids
  // the wait for "100 Continue". The bare "Content-Type:" below likewise removes curl's default
  // form type.
  bool listed = list.add("Accept: */*") && list.add("Expect:");
  if (hop.body) {
    listed = listed && list.add(hop.content_type.empty() ? "Content-Type:" : "Content-Type: " + hop.content_type);
  }
  for (const auto& [name, value] : hop.headers) listed = listed && list.add(name + ": " + value);
  return listed;
}

// Everything one transfer handle needs to send `hop` and receive its answer
// into `ex`. `remaining` is what is left of the whole request's time limit.
void configure_handle(CURL* h, const HttpClientSettings& settings, CURLSH* share, const Hop& hop,
                      const HeaderList& list, const std::string& proxy, std::chrono::milliseconds remaining,
                      Exchange& ex, char* errbuf) {
  // Clears the options of the handle's previous use but keeps its live connections, which is what
  // makes pooling worthwhile.
  curl_easy_reset(h);
  // Connecting may not outlast the request: with 10000 ms to connect but 2500 ms left, the limit
  // is 2500. The remaining time must be above zero, since curl reads a zero timeout as no limit;
  // send checks that first.
  const long connect_ms = std::min<long>(settings.connect_timeout.count(), remaining.count());
  curl_easy_setopt(h, CURLOPT_SHARE, share);
  curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errbuf);
  curl_easy_setopt(h, CURLOPT_URL, hop.url.url.c_str());
  curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "https");
  curl_easy_setopt(h, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
  curl_easy_setopt(h, CURLOPT_USERAGENT, std::string(USER_AGENT).c_str());
  curl_easy_setopt(h, CURLOPT_HTTPHEADER, list.list);
  // Keeps the request's own headers, Authorization among them, out of the CONNECT request sent to
  // a proxy.
  curl_easy_setopt(h, CURLOPT_HEADEROPT, static_cast<long>(CURLHEADER_SEPARATE));
  // Redirects are followed in send, where the origin, scheme and count rules are applied.
  curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L);
  // Without this, curl may use signals for timeouts, which does not work in a program with several
  // threads.
  curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, connect_ms);
  curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, static_cast<long>(remaining.count()));
  curl_easy_setopt(h, CURLOPT_MAXAGE_CONN, static_cast<long>(IDLE_CONNECTION_MAX_AGE.count()));
  curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(h, CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2));
  if (!settings.ca_file.empty()) {
    curl_easy_setopt(h, CURLOPT_CAINFO, settings.ca_file.c_str());
    // With the directory of certificates unset, only the given file decides which authorities are
    // accepted.
    curl_easy_setopt(h, CURLOPT_CAPATH, nullptr);
  }
#ifdef FC_TEST_AUTOMATION
  (void)platform::apply_loopback_trust(h, hop.url.url, settings.loopback_trust);
#endif
  // Our own proxy choice, and none of libcurl's environment rules.
  curl_easy_setopt(h, CURLOPT_PROXY, proxy.c_str());
  // An empty list overrides the no_proxy environment variable, so it cannot bypass the proxy
  // chosen above.
  curl_easy_setopt(h, CURLOPT_NOPROXY, "");
  // A proxy's answer to CONNECT has its own status line and blank line. If on_header saw them, it
  // would take that 200 for the final head and ignore the service's real one.
  curl_easy_setopt(h, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
  curl_easy_setopt(h, CURLOPT_HTTP_CONTENT_DECODING, 0L);
  curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, &on_header);
  curl_easy_setopt(h, CURLOPT_HEADERDATA, &ex);
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &on_body);
  curl_easy_setopt(h, CURLOPT_WRITEDATA, &ex);
  curl_easy_setopt(h, CURLOPT_PREREQFUNCTION, &on_before_send);
  curl_easy_setopt(h, CURLOPT_PREREQDATA, &ex);
  if (hop.method == "GET") {
    curl_easy_setopt(h, CURLOPT_HTTPGET, 1L);
    return;
  }
  if (hop.method == "POST") {
    curl_easy_setopt(h, CURLOPT_POST, 1L);
  } else {
    curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, hop.method.c_str());
  }
  // A POST without a body sends zero bytes; with no data pointer curl would try to read the body
  // from its read callback. curl does not copy these bytes, so they must live until the transfer
  // ends, and the explicit size lets them contain NULs.
  if (hop.body || hop.method == "POST") {
    static const std::string empty;
    const std::string& bytes = hop.body ? *hop.body : empty;
    curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(bytes.size()));
    curl_easy_setopt(h, CURLOPT_POSTFIELDS, bytes.data());
  }
}

// Turns `hop` into the request that follows its redirect to `next`: 301,
// 302 and 303 go on as GET without the body; the Authorization header stays
// behind once the chain leaves its origin. A request that carried a body
// (a token, a code verifier, the user's own data) never leaves its origin.
Result<void, TransportFailure> follow_redirect(Hop& hop, std::uint16_t status, UrlParts next, const UrlParts& origin,
                                               bool carried_body) {
  // Compared with the first address, not the previous hop. Once removed, the Authorization header
  // stays gone even if the chain comes back to its origin.
  if (!next.same_origin(origin)) {
    if (carried_body) return fail(failure_text("redirect to another origin for a request with a body"));
    std::erase_if(hop.headers, [](const auto& h) { return iequals(h.first, "Authorization"); });
  }
  // 307 and 308 skip this and repeat the method and body: a POST answered with 303 goes on as a
  // GET, one answered with 307 stays a POST.
  if (status == 301 || status == 302 || status == 303) {
    if (hop.method != "GET" && hop.method != "HEAD") hop.method = "GET";
    hop.body.reset();
    hop.content_type.clear();
  }
  hop.url = std::move(next);
  return {};
}

// The answer of a final hop whose head arrived.
HttpAnswer answer_of(Exchange& ex, CURLcode code, const TransportFailure& failure) {
  HttpAnswer answer;
  answer.status = ex.status;
  answer.headers = std::move(ex.headers);
  answer.body = std::move(ex.body);
  // The deliberate stops are tested before the code, because curl reports them as errors and they
  // would otherwise end up as body_failure.
  if (ex.stop == Exchange::Stop::DropBody) {
    answer.body.clear();
    answer.body_dropped = true;
  } else if (ex.stop == Exchange::Stop::BodyTooLarge) {
    answer.body.clear();
    answer.body_too_large = true;
  } else if (code != CURLE_OK) {
    answer.body_failure = failure;
  }
  return answer;
}

}  // namespace

struct HttpClient::Impl {
  CURLSH* share = nullptr;
  // One mutex for each kind of data curl can share, indexed by the value curl passes to the lock
  // callbacks.
  std::array<std::mutex, CURL_LOCK_DATA_LAST> locks;
  mutable std::mutex pool_mutex;
  mutable std::vector<CURL*> idle;

  // The access mode is ignored, so readers lock exclusively as well. `user` is the Impl itself,
  // which must therefore keep its address while handles use the share.
  static void lock(CURL*, curl_lock_data data, curl_lock_access, void* user) {
    static_cast<Impl*>(user)->locks[data].lock();
  }
  static void unlock(CURL*, curl_lock_data data, void* user) { static_cast<Impl*>(user)->locks[data].unlock(); }

  // Takes the handle released last, whose connections had the least time to go stale. The result
  // may be null when a new handle cannot be made.
  CURL* acquire() const {
    {
      std::lock_guard guard(pool_mutex);
      if (!idle.empty()) {
        CURL* h = idle.back();
        idle.pop_back();
        return h;
      }
    }
    return curl_easy_init();
  }

  // Takes ownership of the handle. One that does not fit is freed outside the lock, so closing its
  // connections does not hold up other threads.
  void release(CURL* h) const {
    {
      std::lock_guard guard(pool_mutex);
      if (idle.size() < IDLE_HANDLES_MAX) {
        idle.push_back(h);
        return;
      }
    }
    curl_easy_cleanup(h);
  }

  struct Performed {
    CURLcode code;
    TransportFailure failure;
  };

  // Sends one hop on a pooled handle and receives its answer into `ex`.
  Result<Performed, TransportFailure> perform(const HttpClientSettings& settings, const Hop& hop,
                                              std::chrono::milliseconds remaining, Exchange& ex) const {
    HeaderList list;
    if (!fill_header_list(hop, list)) return fail(failure_text("out of memory"));
    // Chosen anew for each hop, since a redirect can lead to a host with another proxy. An empty
    // text means a direct connection.
    const std::string proxy =
        settings.proxies ? settings.proxies->proxy_for(hop.url.scheme, hop.url.host, hop.url.url) : std::string();

    CURL* h = acquire();
    if (h == nullptr) return fail(failure_text("no transfer handle"));
    char errbuf[CURL_ERROR_SIZE] = {0};
    configure_handle(h, settings, share, hop, list, proxy, remaining, ex, errbuf);
    const CURLcode code = curl_easy_perform(h);
    long os_errno = 0;
    curl_easy_getinfo(h, CURLINFO_OS_ERRNO, &os_errno);
    // Drop every pointer into this exchange before the handle goes back.
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, nullptr);
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, nullptr);
    curl_easy_setopt(h, CURLOPT_PREREQDATA, nullptr);
    curl_easy_setopt(h, CURLOPT_HEADERDATA, nullptr);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, nullptr);
    release(h);
    // Tested after the handle is back in the pool, so this path does not leak it. The transfer was
    // aborted by on_before_send, and curl's own text would not say why.
    if (ex.sends > 1) return fail(failure_text("connection lost before the answer; the request is not sent again"));
    return Performed{code, failure_of(code, os_errno, errbuf)};
  }

  // The order matters: curl refuses to free a share that handles still use. The locks are still
  // alive here, as members are destroyed after this body.
  ~Impl() {
    for (CURL* h : idle) curl_easy_cleanup(h);
    if (share != nullptr) curl_share_cleanup(share);
  }
};

// When a header occurs more than once, the first one received wins.
std::optional<std::string> HttpAnswer::header(std::string_view name) const {
  for (const auto& [n, v] : headers) {
    if (iequals(n, name)) return v;
  }
  return std::nullopt;
}

HttpClient::HttpClient(HttpClientSettings settings) : settings_(std::move(settings)), impl_(std::make_unique<Impl>()) {}

HttpClient::~HttpClient() = default;

Result<std::shared_ptr<HttpClient>> HttpClient::create(HttpClientSettings settings) {
  // Runs once per process, also when several threads create clients at the same time; a failure is
  // remembered and fails every later create.
  static const CURLcode global = curl_global_init(CURL_GLOBAL_DEFAULT);
  const Failure<std::string> unavailable{"http client unavailable"};
  if (global != CURLE_OK) return unavailable;
  const curl_version_info_data* info = curl_version_info(CURLVERSION_NOW);
  if (info == nullptr || (info->features & CURL_VERSION_SSL) == 0) return unavailable;

  std::shared_ptr<HttpClient> client(new HttpClient(std::move(settings)));
  Impl& impl = *client->impl_;
  impl.share = curl_share_init();
  if (impl.share == nullptr) return unavailable;
  // The lock callbacks are in place before any handle uses the share. Only DNS results and TLS
  // sessions are shared; connections stay with the handle that opened them.
  if (curl_share_setopt(impl.share, CURLSHOPT_LOCKFUNC, &Impl::lock) != CURLSHE_OK ||
      curl_share_setopt(impl.share, CURLSHOPT_UNLOCKFUNC, &Impl::unlock) != CURLSHE_OK ||
      curl_share_setopt(impl.share, CURLSHOPT_USERDATA, &impl) != CURLSHE_OK ||
      curl_share_setopt(impl.share, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS) != CURLSHE_OK ||
      curl_share_setopt(impl.share, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION) != CURLSHE_OK) {
    return unavailable;
  }
  // One handle up front: a client that cannot make one is no client.
  CURL* first = curl_easy_init();
  if (first == nullptr) return unavailable;
  impl.release(first);
  return client;
}

Result<HttpAnswer, TransportFailure> HttpClient::send(const HttpRequest& request) const {
  // Fixed once for the whole chain: with a limit of 30 s and a first hop that took 12 s, the
  // second hop gets at most 18 s.
  const auto deadline = Clock::now() + request.timeout.value_or(settings_.request_timeout);

  auto origin = parse_url(request.url);
  if (!origin) return fail(failure_text("address not usable"));
  if (origin->scheme != "https") return fail(failure_text("scheme not allowed"));

  Hop hop{*origin, request.method, request.body, request.content_type, request.headers};
  // Taken from the original request, so the rule on leaving the origin still holds after a 303 has
  // dropped the body.
  const bool carried_body = request.body != nullptr;
  // Has no bound of its own; on_header ends the chain through max_redirects, and the deadline ends
  // it when time runs out.
  for (int redirects = 0;; ++redirects) {
    const auto remaining = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (remaining.count() <= 0) return fail(TransportFailure{true, "time limit passed"});

    Exchange ex;
    ex.url = &hop.url;
    ex.redirects_so_far = redirects;
    ex.max_redirects = settings_.max_redirects;
    ex.drop_status = request.drop_body_of_status;
    ex.drop_any = request.drop_body;
    ex.body_max = request.body_max;
    auto performed = impl_->perform(settings_, hop, remaining, ex);
    if (!performed) return fail(std::move(performed).error());
    const auto [code, failure] = std::move(performed).value();

    switch (ex.stop) {
      case Exchange::Stop::TooManyRedirects: return fail(failure_text("too many redirects"));
      case Exchange::Stop::RedirectRefused: return fail(failure_text("redirect to an address that is not https"));
      case Exchange::Stop::Redirect:
        if (auto followed = follow_redirect(hop, ex.status, std::move(*ex.redirect_to), *origin, carried_body);
            !followed) {
          return fail(followed.error());
        }
        continue;
      case Exchange::Stop::DropBody:
      case Exchange::Stop::BodyTooLarge:
      case Exchange::Stop::None: break;
    }
    // Without a complete final head there is no status to report, so the transfer's failure is
    // returned. A failure after the head goes into the answer's body_failure instead.
    if (!ex.head_done) return fail(failure);
    return answer_of(ex, code, failure);
  }
}

}  // namespace fc::cloud
