// A test build's aids for loopback services: the extra trust for loopback
// hosts, the variables read at start-up, and the updater and cloud client
// reaching a loopback server through them. The product build has none of
// this; a check on its binary (tests/CMakeLists.txt) shows that.
#ifdef FC_TEST_AUTOMATION

#include "lib/test_aids.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <map>

#include "cloud/cloud.h"
#include "platform/https_fetch.h"
#include "platform/loopback_trust.h"
#include "plugins/update_support.h"
#include "shell/plugins/updater.h"

namespace fc::lib {
namespace {

using fc::testing::Route;

// The map moves into the returned lookup, so the lookup owns its values and stays usable after the
// caller's map is gone. A name missing from the map gives nullopt, as an unset variable would.
EnvLookup env_of(std::map<std::string, std::string> values) {
  return [values = std::move(values)](const char* name) -> std::optional<std::string> {
    auto it = values.find(name);
    if (it == values.end()) return std::nullopt;
    return it->second;
  };
}

TEST(LoopbackTrustTest, OnlyHttpsToLoopbackHostsGetsIt) {
  const std::vector<std::pair<std::string, bool>> cases = {
      {"https://127.0.0.1:8443/latest.json", true},
      {"https://127.0.0.1", true},
      {"https://[::1]:9000/", true},
      {"https://localhost:9000/api", true},
      {"HTTPS://LocalHost:9000/", true},
      {"http://127.0.0.1:8443/", false},
      {"ftp://127.0.0.1/", false},
      {"https://127.0.0.2/", false},
      {"https://localhost.example.com/", false},
      {"https://127.0.0.1.example.com/", false},
      {"https://example.com/?host=127.0.0.1", false},
      {"https://127.0.0.1@example.com/", false},
      {"https://example.com#@127.0.0.1/", false},
      {"not a url", false},
      {"", false},
  };
  for (const auto& [url, loopback] : cases) EXPECT_EQ(platform::is_loopback_https_url(url), loopback) << url;
}

TEST(LoopbackTrustTest, BundlesTheSystemStoreWithTheTestCa) {
  testing::TempDir tmp;
  testing::TestPki pki(tmp.path());
  const auto ca = testing::read_file(pki.ca_file());
  testing::write_file(tmp.path() / "system.pem", "SYSTEM STORE");

  // The store's text does not end in a newline, so the loader has to add one; otherwise the first
  // certificate header would be joined to the store's last line and no longer be a line of its
  // own.
  auto both = platform::load_loopback_trust(pki.ca_file(), (tmp.path() / "system.pem").string());
  ASSERT_TRUE(both) << both.error();
  EXPECT_EQ(*both.value(), "SYSTEM STORE\n" + ca);

  // Without a readable system store the test CA still counts.
  auto alone = platform::load_loopback_trust(pki.ca_file(), (tmp.path() / "missing.pem").string());
  ASSERT_TRUE(alone) << alone.error();
  EXPECT_EQ(*alone.value(), ca);

  // The test CA is required while the system store is optional: a CA file that holds no
  // certificate and one that does not exist both fail.
  testing::write_file(tmp.path() / "not-a-cert.pem", "hello");
  EXPECT_FALSE(platform::load_loopback_trust((tmp.path() / "not-a-cert.pem").string(), ""));
  EXPECT_FALSE(platform::load_loopback_trust((tmp.path() / "absent.pem").string(), ""));
}

// The order of the members matters: the keys are written into tmp_, and the server is built from
// pki_. They are destroyed in reverse, so the server goes first and the folder last.
class LoopbackServerTest : public ::testing::Test {
 protected:
  // ASSERT macros cannot be used in a function that returns a value, so a failed load is recorded
  // with EXPECT and null is handed back. The test then carries on without the extra trust.
  platform::LoopbackTrust trust() const {
    auto t = platform::load_loopback_trust(pki_.ca_file(), platform::system_ca_bundle_path());
    EXPECT_TRUE(t);
    return t ? t.value() : nullptr;
  }

  testing::TempDir tmp_;
  testing::TestPki pki_{tmp_.path()};
  testing::TlsServer server_{pki_};
};

// The same address is fetched first without and then with the test CA. The first failure proves
// that the later success comes from loopback_trust and not from a client that accepts any
// certificate.
TEST_F(LoopbackServerTest, FetchesTrustTheTestCaOnlyWhenGivenIt) {
  server_.route("/hello", Route{200, "hi"});
  platform::HttpsOptions options;
  options.total_timeout_s = 120;

  // The system's store alone does not know the test CA.
  EXPECT_FALSE(platform::https_get(server_.url("/hello"), options, 1024));

  options.loopback_trust = trust();
  auto by_address = platform::https_get(server_.url("/hello"), options, 1024);
  ASSERT_TRUE(by_address) << by_address.error();
  EXPECT_EQ(by_address.value(), "hi");

  std::string by_name = server_.url("/hello");
  by_name.replace(by_name.find("127.0.0.1"), 9, "localhost");
  auto named = platform::https_get(by_name, options, 1024);
  ASSERT_TRUE(named) << named.error();
  EXPECT_EQ(named.value(), "hi");
}

// The updater is given a configuration that could not work, with a host under .invalid and an
// unusable key. An offer can therefore come about only if test_settings takes the place of both
// values.
TEST_F(LoopbackServerTest, TheUpdaterChecksTheTestEndpointWithTheTestKey) {
  testing::UpdateKeyPair keys;
  const nlohmann::json manifest = {
      {"version", "2026.1029.1"},
      {"platforms", {{"linux-x86_64", {{"url", server_.url("/pkg.tar.gz")}, {"signature", "c2ln"}}}}}};
  server_.route("/latest.json", Route{200, manifest.dump()});

  shell::plugins::UpdaterOptions options;
  options.manifest_http.loopback_trust = trust();
  options.manifest_http.total_timeout_s = 120;
  options.test_settings = {{"endpoints", {server_.url("/latest.json")}}, {"pubkey", keys.pubkey()}};
  shell::plugins::Updater updater(options);

  // The configuration names a host and key that the test replaces.
  const nlohmann::json configured = {{"endpoints", {"https://updates.invalid/latest.json"}}, {"pubkey", "bad"}};
  // The offered version 2026.1029.1 is newer than the running 2026.1028.3, so the check has
  // something to offer.
  auto offer = updater.check(configured, "2026.1028.3");
  ASSERT_TRUE(offer) << offer.error();
  EXPECT_EQ(offer.value()["version"], "2026.1029.1");
  // One request means that the check fetched the manifest and nothing else; the package URL named
  // in the manifest has no route here and is left alone.
  EXPECT_EQ(server_.requests(), 1);
}

TEST_F(LoopbackServerTest, TheCloudClientReachesTheTestService) {
  server_.route("/v1/ping", Route{200, "{}"});
  // The client is created with the server's base address, and the request adds just the path, so
  // the server sees the /v1/ping that was routed above.
  auto cloud = cloud::Cloud::create_with_test_aids(server_.url(""), trust());
  ASSERT_TRUE(cloud) << cloud.error();
  auto answer = cloud.value()->send(cloud.value()->request("GET", "/v1/ping"));
  ASSERT_TRUE(answer) << answer.error().detail;
  EXPECT_EQ(answer->status, 200);
  EXPECT_EQ(answer->body, "{}");
}

TEST(TestAidsTest, ReadsEachVariable) {
  testing::TempDir tmp;
  testing::TestPki pki(tmp.path());
  testing::UpdateKeyPair keys;

  auto none = read_test_aids(env_of({{"FC_TEST_CLOUD_URL", ""}}), "");
  ASSERT_TRUE(none) << none.error();
  EXPECT_FALSE(none->loopback_trust);
  EXPECT_FALSE(none->cloud_url);
  // Without aids the settings are an empty JSON object, not JSON null; the two do not compare
  // equal, so code that reads the settings can rely on an object.
  EXPECT_EQ(none->updater_settings, nlohmann::json::object());

  auto all = read_test_aids(env_of({{"FC_TEST_CA_FILE", pki.ca_file().string()},
                                    {"FC_TEST_CLOUD_URL", "https://127.0.0.1:4443/"},
                                    {"FC_TEST_UPDATE_URL", "https://localhost:4444/latest.json"},
                                    {"FC_TEST_UPDATE_PUBKEY", keys.pubkey()}}),
                            "");
  ASSERT_TRUE(all) << all.error();
  ASSERT_TRUE(all->loopback_trust);
  EXPECT_EQ(*all->loopback_trust, testing::read_file(pki.ca_file()));
  EXPECT_EQ(all->cloud_url, "https://127.0.0.1:4443");
  EXPECT_EQ(all->updater_settings,
            nlohmann::json({{"endpoints", {"https://localhost:4444/latest.json"}}, {"pubkey", keys.pubkey()}}));
}

// The rows cover a plain http address, a host outside loopback, a malformed key and a missing CA
// file. Each must be an error and not a silently ignored setting, since the program would
// otherwise go on with its ordinary services.
TEST(TestAidsTest, RefusesWhatWouldLeaveLoopbackOrCannotBeUsed) {
  const std::vector<std::map<std::string, std::string>> cases = {
      {{"FC_TEST_CLOUD_URL", "http://127.0.0.1:4443"}},
      {{"FC_TEST_CLOUD_URL", "https://api.example.com"}},
      {{"FC_TEST_UPDATE_URL", "https://updates.example.com/latest.json"}},
      {{"FC_TEST_UPDATE_URL", "http://localhost/latest.json"}},
      {{"FC_TEST_UPDATE_PUBKEY", "not a key"}},
      {{"FC_TEST_CA_FILE", "/nonexistent/test-ca.pem"}},
  };
  for (const auto& env : cases) {
    auto aids = read_test_aids(env_of(env), "");
    EXPECT_FALSE(aids) << env.begin()->first << "=" << env.begin()->second;
    if (!aids) {
      // Each map holds a single variable, so begin() is the one under test, and its name has to
      // appear in the error for the user to know which setting to correct.
      EXPECT_NE(aids.error().find(env.begin()->first), std::string::npos) << aids.error();
    }
  }
}

TEST(TestAidsDeathTest, AnUnusableAidStopsTheProgramAtStartUp) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // test_aids reads the real process environment, unlike read_test_aids with its lookup argument.
  // The variable is therefore set inside the child, where it cannot reach other tests. The URL is
  // https but its host is not loopback, which is enough to end the program.
  EXPECT_EXIT(
      {
        ::setenv("FC_TEST_UPDATE_URL", "https://updates.example.com/latest.json", 1);
        (void)test_aids();
      },
      ::testing::ExitedWithCode(101), "test settings: FC_TEST_UPDATE_URL must be an https URL");
}

}  // namespace
}  // namespace fc::lib

#endif  // FC_TEST_AUTOMATION
