/*
 * Builds the shared Cloud record, starts the requests sent through it, and keeps the cancel signal
 * of the sign-in that is waiting. The factories fill the client settings, create the HTTP client,
 * and pass it with the platform parts to the constructor; if the client cannot be created, they
 * return its error and no Cloud exists. A command then takes a request from Cloud::request and
 * adds the token and body with the free helpers below. The sign-in slot has its own mutex, so
 * cancelling does not need the session's lock.
 */
#include "cloud/cloud.h"

#include "cloud/json_read.h"
#include "platform/system_proxy.h"

// The service host is a build setting (the build passes the cache variable
// FC_CLOUD_HOST); this default only keeps a bare compile working.
#ifndef FC_CLOUD_HOST
#define FC_CLOUD_HOST "api.feltcompass.app"
#endif

namespace fc::cloud {

namespace {

// Stand-ins for tests that do not give their own.
class NoKeychain final : public platform::SecretStore {
 public:
  Result<std::optional<std::string>> read(std::string_view, std::string_view) override { return fail("no keychain"); }
  Status write(std::string_view, std::string_view, std::string_view) override { return fail("no keychain"); }
  Status remove(std::string_view, std::string_view) override { return fail("no keychain"); }
};

class NoBrowser final : public platform::BrowserOpener {
 public:
  Status open(const std::string&) override { return fail("no browser"); }
};

// Fills only the unset parts, so browser() can dereference its pointer and the session is handed a
// keychain object.
CloudPlatform complete(CloudPlatform p) {
  if (!p.keychain) p.keychain = std::make_shared<NoKeychain>();
  if (!p.browser) p.browser = std::make_shared<NoBrowser>();
  if (!p.env) p.env = process_env();
  return p;
}

}  // namespace

// Members are initialised in their declared order, and platform_ stands before session_. The
// session must take the keychain from platform_, where a missing one has been replaced; `parts`
// has been moved from by then.
Cloud::Cloud(std::string base_url, CloudTimeouts timeouts, std::shared_ptr<HttpClient> client, CloudPlatform parts)
    : base_url_(std::move(base_url)),
      timeouts_(timeouts),
      client_(std::move(client)),
      platform_(complete(std::move(parts))),
      session_(platform_.keychain) {}

namespace {

// The product's record of the service at `base_url`; `settings` may already
// hold what a test build adds to the client.
Result<std::shared_ptr<Cloud>> product_cloud(std::string base_url, HttpClientSettings settings) {
  CloudTimeouts timeouts;
  // The same CloudTimeouts value sets the client's limits and goes into the record, so timeouts()
  // reports what the client was built with.
  settings.connect_timeout = timeouts.connect;
  settings.request_timeout = timeouts.request;
  settings.proxies = std::make_shared<const ProxyRules>(process_env(), platform::gio_system_proxy_settings());
  auto client = HttpClient::create(std::move(settings));
  if (!client) return fail(std::move(client).error());
  CloudPlatform parts;
  parts.keychain = platform::system_secret_store();
  parts.browser = platform::system_browser();
  parts.env = process_env();
  return std::make_shared<Cloud>(std::move(base_url), timeouts, std::move(client).value(), std::move(parts));
}

}  // namespace

Result<std::shared_ptr<Cloud>> Cloud::create() {
  return product_cloud(std::string("https://") + FC_CLOUD_HOST, HttpClientSettings{});
}

#ifdef FC_TEST_AUTOMATION
Result<std::shared_ptr<Cloud>> Cloud::create_with_test_aids(std::string base_url,
                                                            platform::LoopbackTrust loopback_trust) {
  HttpClientSettings settings;
  settings.loopback_trust = std::move(loopback_trust);
  return product_cloud(std::move(base_url), std::move(settings));
}
#endif

Result<std::shared_ptr<Cloud>> Cloud::create_for_test(CloudTestSettings test) {
  HttpClientSettings settings;
  settings.ca_file = std::move(test.ca_file);
  settings.connect_timeout = test.timeouts.connect;
  settings.request_timeout = test.timeouts.request;
  settings.max_redirects = test.max_redirects;
  settings.proxies = std::move(test.proxies);
  auto client = HttpClient::create(std::move(settings));
  if (!client) return fail(std::move(client).error());
  return std::make_shared<Cloud>(std::move(test.base_url), test.timeouts, std::move(client).value(),
                                 std::move(test.services));
}

HttpRequest Cloud::request(std::string_view method, std::string_view path) const {
  HttpRequest r;
  r.method = std::string(method);
  r.url = base_url_ + std::string(path);
  return r;
}

void with_bearer(HttpRequest& request, std::string_view access_token) {
  // Appends without looking for an earlier header, so calling this twice on one request leaves two
  // Authorization entries.
  request.headers.emplace_back("Authorization", "Bearer " + std::string(access_token));
}

void set_json_body(HttpRequest& request, const nlohmann::json& body) {
  set_body(request, std::make_shared<const std::string>(write_json(body)), "application/json");
}

void set_body(HttpRequest& request, std::shared_ptr<const std::string> bytes, std::string content_type) {
  request.body = std::move(bytes);
  request.content_type = std::move(content_type);
}

void Cloud::register_sign_in(const std::shared_ptr<SignInCancel>& signal) {
  std::lock_guard guard(pending_mutex_);
  // The earlier sign-in is cancelled before its signal is overwritten; afterwards the slot no
  // longer leads to it.
  if (pending_sign_in_) pending_sign_in_->cancel();
  pending_sign_in_ = signal;
}

void Cloud::release_sign_in(const std::shared_ptr<SignInCancel>& signal) {
  std::lock_guard guard(pending_mutex_);
  // Clears the slot only for its own signal. If sign-in A was replaced by B and A finishes late,
  // B's signal stays and B can still be cancelled.
  if (pending_sign_in_ == signal) pending_sign_in_.reset();
}

void Cloud::cancel_sign_in() {
  std::lock_guard guard(pending_mutex_);
  if (pending_sign_in_) {
    pending_sign_in_->cancel();
    // With the slot empty, a second cancel does nothing, and the later release by the cancelled
    // sign-in finds no match.
    pending_sign_in_.reset();
  }
}

}  // namespace fc::cloud
