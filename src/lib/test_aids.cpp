/*
 * Turns a few environment variables into the loopback services and keys a test build uses.
 * read_test_aids takes them one by one, checks each before storing it and gives up at the first
 * unusable one. test_aids runs that once against the real process environment and hands out the
 * same object from then on.
 */
#include "lib/test_aids.h"

#ifdef FC_TEST_AUTOMATION

#include "lib/startup.h"
#include "shell/plugins/update_signature.h"

namespace fc::lib {

namespace {

std::optional<std::string> variable(const EnvLookup& env, const char* name) {
  auto value = env(name);
  if (!value || value->empty()) return std::nullopt;
  return value;
}

// Three outcomes: a failure for a URL off loopback, success holding nullopt when unset, success
// holding the URL. Callers therefore test the result first and its value second.
Result<std::optional<std::string>> loopback_url(const EnvLookup& env, const char* name) {
  auto url = variable(env, name);
  if (!url) return std::optional<std::string>();
  if (!platform::is_loopback_https_url(*url))
    return fail(std::string(name) + " must be an https URL of 127.0.0.1, [::1] or localhost: " + *url);
  return url;
}

}  // namespace

Result<TestAids> read_test_aids(const EnvLookup& env, const std::string& system_bundle) {
  TestAids aids;
  if (auto ca = variable(env, "FC_TEST_CA_FILE")) {
    auto trust = platform::load_loopback_trust(*ca, system_bundle);
    if (!trust) return fail("FC_TEST_CA_FILE: " + trust.error());
    aids.loopback_trust = std::move(trust).value();
  }
  auto cloud = loopback_url(env, "FC_TEST_CLOUD_URL");
  if (!cloud) return fail(cloud.error());
  // Strips every trailing slash, so a value ending in "//" loses both.
  if (auto& url = cloud.value()) {
    while (!url->empty() && url->back() == '/') url->pop_back();
    aids.cloud_url = std::move(url);
  }
  auto update = loopback_url(env, "FC_TEST_UPDATE_URL");
  if (!update) return fail(update.error());
  if (update.value()) aids.updater_settings["endpoints"] = nlohmann::json::array({*update.value()});
  if (auto key = variable(env, "FC_TEST_UPDATE_PUBKEY")) {
    // Parsed only to check it; the settings keep the text as given.
    if (auto parsed = shell::plugins::parse_update_key(*key); !parsed)
      return fail("FC_TEST_UPDATE_PUBKEY: " + parsed.error());
    aids.updater_settings["pubkey"] = *key;
  }
  return aids;
}

const TestAids& test_aids() {
  static const TestAids aids = [] {
    auto read = read_test_aids(process_env(), platform::system_ca_bundle_path());
    if (!read) fatal("test settings: " + read.error());
    return std::move(read).value();
  }();
  return aids;
}

}  // namespace fc::lib

#endif  // FC_TEST_AUTOMATION
