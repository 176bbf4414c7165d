// The one HTTP client of the cloud service, on libcurl.
//
// HTTP/1.1 over TLS only, certificates and host names verified (the system's
// trust store, or a test CA). Every request carries the user agent and
// "Accept: */*"; no Accept-Encoding is sent and bodies are never decoded. No
// "Expect: 100-continue". A body always goes with its explicit content type.
//
// Redirects (301, 302, 303, 307, 308 with a usable Location) are followed
// here, not by libcurl: at most `max_redirects` in a chain, never to anything
// but https, and the Authorization header is dropped once the chain leaves
// the origin it started from. A request that carries a body (a refresh
// token, a code verifier, the user's hands) never follows a redirect to
// another origin. A redirect that cannot be followed for those reasons is a
// transport failure.
//
// Connections stay open for reuse in a pool of handles; DNS answers and TLS
// sessions are shared between them. One `send` puts each request on the wire
// at most once: when a reused connection turns out to be dead, the request
// fails instead of going out again. `send` may be called from any number of
// threads at once.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/result.h"
#include "cloud/cloud_error.h"
#include "cloud/proxy_rules.h"
#include "platform/loopback_trust.h"

namespace fc::cloud {

inline constexpr std::string_view USER_AGENT = "Feltcompass/0.1.0";
inline constexpr std::chrono::milliseconds CONNECT_TIMEOUT{10'000};
inline constexpr std::chrono::milliseconds REQUEST_TIMEOUT{30'000};
inline constexpr std::chrono::seconds IDLE_CONNECTION_MAX_AGE{90};
inline constexpr int REDIRECT_MAX = 10;
// The largest answer body received by default (8 MiB): the service's ordinary
// answers are far smaller; downloads of pages set their own bound.
inline constexpr std::size_t ANSWER_BODY_MAX = 8'388'608;

using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

struct HttpRequest {
  std::string method = "GET";  // GET, POST or DELETE
  std::string url;
  HttpHeaders headers;  // besides those the client adds itself
  // The body, shared so that a re-send does not copy it; with its type.
  std::shared_ptr<const std::string> body;
  std::string content_type;
  // Replaces the client's whole-request limit.
  std::optional<std::chrono::milliseconds> timeout;
  // An answer with this status is handed back as soon as its head has
  // arrived, its body dropped unread (the connection is closed).
  std::optional<std::uint16_t> drop_body_of_status;
  // The same for an answer of any status.
  bool drop_body = false;
  // The most body bytes received: a longer body is not read further (the
  // connection is closed) and the answer says so (`body_too_large`).
  std::size_t body_max = ANSWER_BODY_MAX;
};

struct HttpAnswer {
  std::uint16_t status = 0;
  HttpHeaders headers;  // names as the service wrote them
  std::string body;
  // Set when the body could not be received in full after the head arrived.
  std::optional<TransportFailure> body_failure;
  bool body_dropped = false;
  // Set (and the body left empty) when the body was longer than the request's `body_max`.
  bool body_too_large = false;

  // The first header of that name (case-insensitive).
  std::optional<std::string> header(std::string_view name) const;
};

struct HttpClientSettings {
  // PEM file of the trusted certificates; empty: the system's trust store.
  std::string ca_file;
  std::chrono::milliseconds connect_timeout = CONNECT_TIMEOUT;
  std::chrono::milliseconds request_timeout = REQUEST_TIMEOUT;
  int max_redirects = REDIRECT_MAX;
  std::shared_ptr<const ProxyRules> proxies;  // null: always direct
#ifdef FC_TEST_AUTOMATION
  // Also trusted for each hop to a loopback host.
  platform::LoopbackTrust loopback_trust;
#endif
};

class HttpClient {
 public:
  // Fails with "http client unavailable".
  static Result<std::shared_ptr<HttpClient>> create(HttpClientSettings settings);
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  // Sends the request and receives the answer, following redirects. Fails
  // when no answer head arrived (or a redirect could not be followed); a
  // failure after the head is the answer's `body_failure`.
  Result<HttpAnswer, TransportFailure> send(const HttpRequest& request) const;

  const HttpClientSettings& settings() const { return settings_; }

  struct Impl;

 private:
  explicit HttpClient(HttpClientSettings settings);
  HttpClientSettings settings_;
  std::unique_ptr<Impl> impl_;
};

}  // namespace fc::cloud
