// Fetching over HTTPS only, with the server's certificate and host name
// verified (libcurl). Plain HTTP is refused, also in redirects.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>

#include "base/result.h"
#include "platform/loopback_trust.h"

namespace fc::platform {

struct HttpsOptions {
  std::string ca_file;  // empty: the system's trust store
  long connect_timeout_s = 30;
  long total_timeout_s = 0;  // 0: none (downloads rely on the rate limit)
  // Fails when fewer than `min_rate_bytes_per_s` arrive per second, on
  // average, for `stall_timeout_s` seconds (0: no such limit).
  long stall_timeout_s = 60;
  long min_rate_bytes_per_s = 1;
  std::string user_agent;
#ifdef FC_TEST_AUTOMATION
  // Also trusted for loopback hosts; a fetch that uses it follows no
  // redirect, so the test CA never reaches another host.
  LoopbackTrust loopback_trust;
#endif
};

struct FetchSink {
  // Once, before the first chunk: the announced length, if any.
  std::function<void(std::optional<std::uint64_t> content_length)> started;
  // Each received chunk; a failure stops the transfer with that error.
  std::function<Status(std::span<const char> chunk)> chunk;
  // Asked often while the transfer runs, also while nothing arrives: true
  // stops it as cancelled.
  std::function<bool()> cancelled;
};

// Whether `url` is an https URL.
bool is_https_url(const std::string& url);

// GETs `url`, streaming the body into `sink`. Fails on a transport error, a
// status outside 200..299, a body shorter than its announced length, a body
// longer than `max_bytes` (refused before any of it reaches the sink when
// its announced length is), or a cancellation.
Status https_fetch(const std::string& url, const HttpsOptions& options, const FetchSink& sink, std::uint64_t max_bytes);

// GETs `url` whole into memory (at most `max_bytes`).
Result<std::string> https_get(const std::string& url, const HttpsOptions& options, std::uint64_t max_bytes);

}  // namespace fc::platform
