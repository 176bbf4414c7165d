// Cloud: the long-lived record through which everything reaches the cloud
// service: its address, the one HTTP client (shared by every command, used
// from many threads at once, never rebuilt), the named time limits, the
// session with its lock, and the cancel signal of a waiting sign-in.
#pragma once

#include <chrono>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "base/env.h"
#include "base/result.h"
#include "cloud/auth/cancel.h"
#include "cloud/cloud_error.h"
#include "cloud/http_client.h"
#include "cloud/session/session.h"
#include "platform/browser.h"
#include "platform/secret_store.h"
#include "shell/command_row.h"

namespace fc::cloud {

// The time limits the commands use. Tests shorten them.
struct CloudTimeouts {
  std::chrono::milliseconds connect = CONNECT_TIMEOUT;
  std::chrono::milliseconds request = REQUEST_TIMEOUT;  // the client's whole-request limit
  std::chrono::milliseconds transfer{120'000};          // uploads and page downloads
  std::chrono::milliseconds preflight{10'000};          // the sign-in's reachability check
  std::chrono::milliseconds logout{5'000};
  std::chrono::milliseconds sign_in_wait{300'000};  // for the browser's callback
  std::chrono::milliseconds callback_read{10'000};  // reading one callback connection
};

// The program that reports the system version for the ping.
inline constexpr const char* OS_VERSION_PROGRAM = "/usr/bin/sw_vers";

// What the Cloud reaches besides the service: the Keychain, the browser, the
// environment (for the data root of the exchange files) and the
// system-version program.
struct CloudPlatform {
  std::shared_ptr<platform::SecretStore> keychain;
  std::shared_ptr<platform::BrowserOpener> browser;
  EnvLookup env;
  std::string os_version_program = OS_VERSION_PROGRAM;
};

// Tests only: a service on loopback, trusted through its own CA.
struct CloudTestSettings {
  std::string base_url;  // "https://127.0.0.1:<port>", no trailing "/"
  std::string ca_file;   // PEM
  CloudTimeouts timeouts;
  std::shared_ptr<const ProxyRules> proxies;  // null: always direct
  int max_redirects = REDIRECT_MAX;
  // Unset members: a Keychain and a browser that always fail, the process
  // environment.
  CloudPlatform services;
};

class Cloud {
 public:
  // The product's record: the service host and the trust store come from the
  // build settings, proxies from the environment and the system. The only
  // error is "http client unavailable".
  static Result<std::shared_ptr<Cloud>> create();
  static Result<std::shared_ptr<Cloud>> create_for_test(CloudTestSettings settings);
#ifdef FC_TEST_AUTOMATION
  // A test build's record: the product's, with the service at `base_url`
  // and `loopback_trust` also trusted for loopback hosts.
  static Result<std::shared_ptr<Cloud>> create_with_test_aids(std::string base_url,
                                                              platform::LoopbackTrust loopback_trust);
#endif

  const std::string& base_url() const { return base_url_; }
  const CloudTimeouts& timeouts() const { return timeouts_; }
  const HttpClient& client() const { return *client_; }

  // A request of `method` to `base_url` + `path` (joined as plain text).
  HttpRequest request(std::string_view method, std::string_view path) const;
  Result<HttpAnswer, TransportFailure> send(const HttpRequest& request) const { return client_->send(request); }

  Session& session() { return session_; }
  platform::BrowserOpener& browser() const { return *platform_.browser; }
  const EnvLookup& env() const { return platform_.env; }
  const std::string& os_version_program() const { return platform_.os_version_program; }

  // The pending sign-in slot: swaps the cancel signal of a new sign-in in
  // (cancelling the one it replaces), takes it out, cancels it.
  void register_sign_in(const std::shared_ptr<SignInCancel>& signal);
  void release_sign_in(const std::shared_ptr<SignInCancel>& signal);
  void cancel_sign_in();

  Cloud(std::string base_url, CloudTimeouts timeouts, std::shared_ptr<HttpClient> client, CloudPlatform parts);

 private:
  std::string base_url_;
  CloudTimeouts timeouts_;
  std::shared_ptr<HttpClient> client_;
  CloudPlatform platform_;
  Session session_;
  std::mutex pending_mutex_;
  std::shared_ptr<SignInCancel> pending_sign_in_;
};

// "Authorization: Bearer <token>".
void with_bearer(HttpRequest& request, std::string_view access_token);
// A compact JSON body, members sorted, content type "application/json".
void set_json_body(HttpRequest& request, const nlohmann::json& body);
// Raw bytes with their content type.
void set_body(HttpRequest& request, std::shared_ptr<const std::string> bytes, std::string content_type);

std::span<const shell::CommandRow> command_rows();

}  // namespace fc::cloud
