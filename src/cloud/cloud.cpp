#include "cloud/cloud.h"

#include "cloud/json_read.h"
#include "platform/system_proxy.h"

// The service host is a build setting (the build passes the cache variable
// FC_CLOUD_HOST); this default only keeps a bare compile working.
#ifndef FC_CLOUD_HOST
#define FC_CLOUD_HOST "api.feltcompass.app"
#endif

namespace fc::cloud {

Cloud::Cloud(std::string base_url, CloudTimeouts timeouts, std::shared_ptr<HttpClient> client)
    : base_url_(std::move(base_url)), timeouts_(timeouts), client_(std::move(client)) {}

Result<std::shared_ptr<Cloud>> Cloud::create() {
  HttpClientSettings settings;
  CloudTimeouts timeouts;
  settings.connect_timeout = timeouts.connect;
  settings.request_timeout = timeouts.request;
  settings.proxies = std::make_shared<const ProxyRules>(process_env(), platform::gio_system_proxy_settings());
  auto client = HttpClient::create(std::move(settings));
  if (!client) return fail(std::move(client).error());
  return std::make_shared<Cloud>(std::string("https://") + FC_CLOUD_HOST, timeouts, std::move(client).value());
}

Result<std::shared_ptr<Cloud>> Cloud::create_for_test(CloudTestSettings test) {
  HttpClientSettings settings;
  settings.ca_file = std::move(test.ca_file);
  settings.connect_timeout = test.timeouts.connect;
  settings.request_timeout = test.timeouts.request;
  settings.max_redirects = test.max_redirects;
  settings.proxies = std::move(test.proxies);
  auto client = HttpClient::create(std::move(settings));
  if (!client) return fail(std::move(client).error());
  return std::make_shared<Cloud>(std::move(test.base_url), test.timeouts, std::move(client).value());
}

HttpRequest Cloud::request(std::string_view method, std::string_view path) const {
  HttpRequest r;
  r.method = std::string(method);
  r.url = base_url_ + std::string(path);
  return r;
}

void with_bearer(HttpRequest& request, std::string_view access_token) {
  request.headers.emplace_back("Authorization", "Bearer " + std::string(access_token));
}

void set_json_body(HttpRequest& request, const nlohmann::json& body) {
  set_body(request, std::make_shared<const std::string>(write_json(body)), "application/json");
}

void set_body(HttpRequest& request, std::shared_ptr<const std::string> bytes, std::string content_type) {
  request.body = std::move(bytes);
  request.content_type = std::move(content_type);
}

std::span<const lib::CommandRow> command_rows() { return {}; }

}  // namespace fc::cloud
