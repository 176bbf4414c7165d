/*
 * Runs the account commands by name against a fake service and an in-memory keychain, then
 * compares both the answer and the requests the service recorded. A sign-in is first put in place
 * by remember_sign_in(); a cloud_me call after it leaves the access token that later commands may
 * use, so that order matters. Scripted replies stand for refusals, dropped connections and damaged
 * answers. Where cases must not influence each other, a new rig starts them from a clean state.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "cloud/commands/os_version.h"
#include "cloud_rig.h"

namespace fc::cloud {
namespace {

using namespace testing;
using fakes::Reply;

// The comparison covers the whole object, so a missing or additional key fails the test as well.
nlohmann::json status_json(bool signed_in, nlohmann::json email = nullptr, nlohmann::json user = nullptr,
                           bool keychain_ok = true) {
  return {{"email", email}, {"keychain_ok", keychain_ok}, {"signed_in", signed_in}, {"user_id", user}};
}

TEST(AccountCommands, StatusNeverTouchesTheNetwork) {
  CloudRig rig;
  EXPECT_EQ(rig.run("cloud_status", id_args()).value, status_json(false));
  rig.remember_sign_in();
  EXPECT_EQ(rig.run("cloud_status", id_args()).value, status_json(true));
  EXPECT_EQ(rig.run("cloud_status", id_args("x")).value, error_json("BAD_INSTALLATION", false));
  rig.keychain->set_failing(fakes::MemorySecretStore::Op::Read, KEYCHAIN_SERVICE);
  // A keychain that cannot be read is reported as signed out with `keychain_ok` false, not as an
  // error.
  EXPECT_EQ(rig.run("cloud_status", id_args(kOtherInstallation)).value, status_json(false, nullptr, nullptr, false));
  // Covers all the status calls above, signed in or not.
  EXPECT_TRUE(rig.service.requests().empty());
  // A missing argument is the shell's error.
  EXPECT_EQ(rig.run("cloud_status").value,
            "invalid args `installationId` for command `cloud_status`: command cloud_status missing required key "
            "installationId");
}

TEST(AccountCommands, MeAnswersTheDataAndRemembersAReadableUser) {
  struct Case {
    const char* body;
    nlohmann::json email_after;
  };
  // A user is read from an object or, by position, from an array of id and email. A missing, null
  // or repeated email leaves the remembered address alone, yet the command still succeeds.
  const Case cases[] = {
      {R"({"data":{"plan":"pro","user":{"id":"u-2","email":"bob@example.com","extra":1}}})", "bob@example.com"},
      {R"({"data":{"plan":"pro","user":["u-3","eve@example.com"]}})", "eve@example.com"},
      {R"({"data":{"plan":"pro"}})", "ada@example.com"},
      {R"({"data":{"user":{"id":"u-2"}}})", "ada@example.com"},
      {R"({"data":{"user":{"id":"u-2","email":null}}})", "ada@example.com"},
      {R"({"data":{"user":{"id":"u-2","email":"a@x","email":"b@x"}}})", "ada@example.com"},
      {R"({"data":[1,2]})", "ada@example.com"},
      {R"({"ok":true})", "ada@example.com"},
  };
  for (const auto& c : cases) {
    CloudRig rig;
    rig.remember_sign_in();
    rig.service.script("GET", "/v1/me", Reply::raw(200, c.body, "application/json"));
    auto me = rig.run("cloud_me", id_args());
    ASSERT_TRUE(me.ok) << c.body;
    const auto parsed = nlohmann::json::parse(c.body);
    // The data is passed on whatever its shape, and a body without "data" gives null. For the
    // repeated email, the parser keeps the last value, "b@x", on the expected side.
    EXPECT_EQ(me.value, parsed.contains("data") ? parsed["data"] : nlohmann::json(nullptr)) << c.body;
    // Asks for the status afterwards, to see what was remembered and not just what was answered.
    EXPECT_EQ(rig.run("cloud_status", id_args()).value["email"], c.email_after) << c.body;
    const auto request = rig.service.requests_to("/v1/me").at(0);
    EXPECT_EQ(request.query, std::string("installation_id=") + kInstallation);
  }
  CloudRig rig;
  EXPECT_EQ(rig.run("cloud_me", id_args("x")).value, error_json("BAD_INSTALLATION", false));
}

TEST(AccountCommands, AnAnswerOverTheBoundIsRefused) {
  // Well-formed, but far larger than any answer of the service.
  const std::string body = R"({"data":{"user":{"email":"a@x"},"pad":")" + std::string(ANSWER_BODY_MAX, 'x') + "\"}}";
  CloudRig rig;
  rig.remember_sign_in();
  rig.service.script("GET", "/v1/me", Reply::raw(200, body, "application/json"));
  EXPECT_EQ(rig.run("cloud_me", id_args()).value, error_json("BAD_RESPONSE", false, 200));
}

TEST(AccountCommands, SignOutIsLocalWhateverTheService) {
  {  // with an access token: the logout goes out once, then the item goes
    CloudRig rig;
    const std::string token = rig.remember_sign_in();
    // Exchanges the remembered refresh token, so sign-out has an access token to send.
    ASSERT_TRUE(rig.run("cloud_me", id_args()).ok);
    // Read after that exchange and before sign-out, which deletes the item; the logout must carry
    // this newer token.
    const std::string rotated = *rig.keychain->get(KEYCHAIN_SERVICE, kInstallation);
    EXPECT_EQ(rig.run("cloud_sign_out", id_args()).value, nullptr);
    const auto logout = rig.service.requests_to("/v1/auth/logout");
    ASSERT_EQ(logout.size(), 1u);
    EXPECT_EQ(logout[0].body, "{\"refresh_token\":\"" + rotated + "\"}");
    EXPECT_EQ(logout[0].header("Content-Type"), "application/json");
    EXPECT_EQ(logout[0].header("Authorization"), rig.service.requests_to("/v1/me").at(0).header("Authorization"));
    EXPECT_FALSE(rig.account.refresh_token_valid(rotated));
    EXPECT_FALSE(rig.keychain->get(KEYCHAIN_SERVICE, kInstallation));
    EXPECT_EQ(rig.run("cloud_status", id_args()).value, status_json(false));
  }
  {  // after a restart: nothing is sent, the item still goes
    // Without a cloud_me call there is no access token, and sign-out does not fetch one just to
    // log out.
    CloudRig rig;
    rig.remember_sign_in();
    EXPECT_EQ(rig.run("cloud_sign_out", id_args()).value, nullptr);
    EXPECT_TRUE(rig.service.requests().empty());
    EXPECT_FALSE(rig.keychain->get(KEYCHAIN_SERVICE, kInstallation));
  }
  for (int status : {401, 500}) {  // a service that refuses
    CloudRig rig;
    rig.remember_sign_in();
    ASSERT_TRUE(rig.run("cloud_me", id_args()).ok);
    rig.service.script("POST", "/v1/auth/logout", Reply::error(status, "NOPE"));
    EXPECT_EQ(rig.run("cloud_sign_out", id_args()).value, nullptr) << status;
    EXPECT_FALSE(rig.keychain->get(KEYCHAIN_SERVICE, kInstallation)) << status;
    // Exactly one request: even a 401 leads to no second attempt.
    EXPECT_EQ(rig.service.requests_to("/v1/auth/logout").size(), 1u) << status;
  }
  {  // a service that never answers: the logout's own limit ends the wait,
     // not the client's (a minute in the rig)
    CloudRig::Options options;
    // Far below the 30 seconds checked later, so a slow machine still passes while a wait on the
    // client's own limit fails.
    options.timeouts.logout = 300ms;
    CloudRig rig(options);
    rig.remember_sign_in();
    ASSERT_TRUE(rig.run("cloud_me", id_args()).ok);
    Reply never = Reply::data(nullptr);
    // Nothing here opens the gate, so the reply stays held back.
    never.gate = std::make_shared<fakes::AnswerGate>();
    rig.service.script("POST", "/v1/auth/logout", never);
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(rig.run("cloud_sign_out", id_args()).value, nullptr);
    EXPECT_LT(std::chrono::steady_clock::now() - started, 30s);
    EXPECT_FALSE(rig.keychain->get(KEYCHAIN_SERVICE, kInstallation));
    // None is accepted too, since the limit may run out before the request is recorded.
    EXPECT_LE(rig.service.requests_to("/v1/auth/logout").size(), 1u);
  }
  CloudRig rig;
  EXPECT_EQ(rig.run("cloud_sign_out", id_args("x")).value, error_json("BAD_INSTALLATION", false));
}

TEST(AccountCommands, AuthConfigNeedsNoAccount) {
  CloudRig rig;
  auto config = rig.run("cloud_auth_config");
  EXPECT_TRUE(config.ok);
  EXPECT_EQ(config.value, (nlohmann::json{{"sign_in", {{"method", "browser"}}}}));
  EXPECT_FALSE(rig.service.requests().at(0).has_header("Authorization"));
  // A gateway's HTML page has no error code to pass on, so the answer is BAD_RESPONSE with the
  // HTTP status.
  rig.service.script("GET", "/v1/auth/config", Reply::raw(502, "<html>bad gateway</html>", "text/html"));
  EXPECT_EQ(rig.run("cloud_auth_config").value, error_json("BAD_RESPONSE", false, 502));
}

TEST(AccountCommands, AuthConfigOnADroppedConnectionFailsInsteadOfGoingOutAgain) {
  CloudRig rig;
  ASSERT_TRUE(rig.run("cloud_auth_config").ok);  // leaves a connection to reuse
  Reply dropped;
  dropped.close_without_answer = true;
  rig.service.script("GET", "/v1/auth/config", dropped);
  EXPECT_EQ(rig.run("cloud_auth_config").value, error_json("OFFLINE", true));
  const auto sent = rig.service.requests_to("/v1/auth/config");
  // One request for the first call and one for the dropped call; a silent retry would make three.
  ASSERT_EQ(sent.size(), 2u);
  // Proves that the drop hit a reused connection, the case in which an HTTP client might send
  // again by itself.
  EXPECT_EQ(sent[1].connection, sent[0].connection);
  EXPECT_TRUE(rig.run("cloud_auth_config").ok);  // the page's next call goes through
}

TEST(AccountCommands, PingAndEventsAreSentOnceWithOrWithoutABearer) {
  CloudRig rig;
  const nlohmann::json ping_args{{"installationId", kInstallation}, {"appBuild", "20250101001"}, {"locale", "vi"}};
  auto events_args = [](nlohmann::json events) {
    return nlohmann::json{{"installationId", kInstallation}, {"events", std::move(events)}};
  };

  // Signed out: no Authorization.
  EXPECT_EQ(rig.run("cloud_ping", ping_args).value, (nlohmann::json{{"ok", true}}));
  const auto ping = rig.service.requests_to("/v1/ping").at(0);
  // Compared as exact text, which also fixes the key order: sorted by name.
  EXPECT_EQ(ping.body, std::string(R"({"app_build":"20250101001","arch":"x86_64","installation_id":")") +
                           kInstallation + R"(","locale":"vi","os_version":"","platform":"darwin"})");
  EXPECT_FALSE(ping.has_header("Authorization"));
  EXPECT_EQ(rig.run("cloud_send_events", events_args(nlohmann::json::array())).value,
            (nlohmann::json{{"accepted", 0}, {"results", nlohmann::json::array()}}));
  EXPECT_EQ(rig.service.requests_to("/v1/events").at(0).body,
            std::string(R"({"events":[],"installation_id":")") + kInstallation + "\"}");

  // With a cached access token: the bearer, and a 401 is just an error.
  rig.remember_sign_in();
  // Leaves a cached access token, whose bearer the next two commands must send.
  ASSERT_TRUE(rig.run("cloud_me", id_args()).ok);
  const auto bearer = rig.service.requests_to("/v1/me").at(0).header("Authorization");
  // From here the list holds only the ping and the events request.
  rig.service.clear_requests();
  rig.service.script("POST", "/v1/ping", Reply::error(401, "UNAUTHORIZED"));
  rig.service.script("POST", "/v1/events", Reply::error(401, "UNAUTHORIZED"));
  EXPECT_EQ(rig.run("cloud_ping", ping_args).value, error_json("UNAUTHORIZED", false, 401));
  // Keys are sorted at every depth, so {"z":1,"a":{"y":2,"b":3}} goes out as
  // {"a":{"b":3,"y":2},"z":1}. Entries that are not objects pass through unchanged and in order.
  const nlohmann::json events = nlohmann::json::parse(R"([{"z":1,"a":{"y":2,"b":3}},"x",3,null])");
  EXPECT_EQ(rig.run("cloud_send_events", events_args(events)).value, error_json("UNAUTHORIZED", false, 401));
  const auto sent = rig.service.requests();
  ASSERT_EQ(sent.size(), 2u);
  for (const auto& r : sent) EXPECT_EQ(r.header("Authorization"), bearer);
  EXPECT_EQ(sent[1].body, std::string(R"({"events":[{"a":{"b":3,"y":2},"z":1},"x",3,null],"installation_id":")") +
                              kInstallation + "\"}");
  // The single exchange is the one cloud_me made; the two 401 answers caused no refresh.
  EXPECT_EQ(rig.account.refresh_exchanges(), 1);
}

TEST(AccountCommands, EventsLimitComesFirst) {
  CloudRig rig;
  nlohmann::json hundred = nlohmann::json::array();
  for (int i = 0; i < 100; ++i) hundred.push_back({{"n", i}});
  EXPECT_EQ(rig.run("cloud_send_events", {{"installationId", kInstallation}, {"events", hundred}}).value,
            (nlohmann::json{{"accepted", 100}, {"results", nlohmann::json::array()}}));
  // The 101st event, one more than the call above had accepted.
  hundred.push_back(1);
  // Both arguments are wrong, and the answer names the event count, which shows that it is checked
  // first.
  EXPECT_EQ(rig.run("cloud_send_events", {{"installationId", "bad"}, {"events", hundred}}).value,
            error_json("TOO_MANY_EVENTS", false));
  EXPECT_EQ(rig.run("cloud_send_events", {{"installationId", "bad"}, {"events", {1}}}).value,
            error_json("BAD_INSTALLATION", false));
  EXPECT_EQ(rig.run("cloud_send_events", {{"installationId", kInstallation}, {"events", "x"}}).value,
            "invalid args `events` for command `cloud_send_events`: invalid type: string, expected a sequence");
  // Only the call with 100 events reached the service; the refused ones sent nothing.
  EXPECT_EQ(rig.service.requests().size(), 1u);
}

TEST(AccountCommands, SystemVersionProbe) {
  CloudRig rig;
  auto script = [&](const char* name, const std::string& body) {
    const auto p = rig.tmp / name;
    // The temporary stream closes with this statement, so the script is complete and no longer
    // open for writing when it is run.
    std::ofstream(p) << "#!/bin/sh\n" << body << "\n";
    ::chmod(p.c_str(), 0755);
    return p.string();
  };
  EXPECT_EQ(probe_os_version(script("plain", "echo 14.5")), "macOS 14.5");
  // The script echoes its first argument, which shows what the probe passes. Standard error and
  // the exit status of 3 do not affect the result.
  EXPECT_EQ(probe_os_version(script("args", "echo \"$1\"; echo noise >&2; exit 3")), "macOS -productVersion");
  // The byte 0xFF is never valid UTF-8, and such output gives an empty version.
  EXPECT_EQ(probe_os_version(script("bad", "printf '\\377'")), "");
  EXPECT_EQ(probe_os_version((rig.tmp / "missing").string()), "");
  EXPECT_EQ(os_version_from_output("  \t15.0.1 \r\n"), "macOS 15.0.1");
  // 40 characters, prefix included, counted as characters.
  EXPECT_EQ(os_version_from_output(std::string(50, '1')), "macOS " + std::string(34, '1'));
  std::string wide;
  // Each character is two bytes, so 34 of them are 68 bytes; a limit counted in bytes would keep
  // only 17.
  for (int i = 0; i < 40; ++i) wide += "\xC3\xA9";  // é
  std::string cut;
  for (int i = 0; i < 34; ++i) cut += "\xC3\xA9";
  EXPECT_EQ(os_version_from_output(wide), "macOS " + cut);
  // Empty output still gets the prefix, unlike a program that cannot be run, which gives "".
  EXPECT_EQ(os_version_from_output(""), "macOS ");
}

}  // namespace
}  // namespace fc::cloud
