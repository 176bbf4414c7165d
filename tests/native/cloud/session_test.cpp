/*
 * Runs cloud commands through a CloudRig and checks what the session does with its tokens: when it
 * refreshes, when it sends a request again, when it signs out and what stays in the keychain. A
 * typical test stores a refresh token with remember_sign_in, scripts or revokes something on the
 * fake service, then compares the answer, the recorded requests and the stored items. The rig
 * starts without an access token, so the first authenticated command begins with a refresh, and
 * the expected counts of exchanges include it. The keychain tests at the end make single store
 * operations fail.
 */
#include <gtest/gtest.h>

#include <thread>

#include "cloud/ids.h"
#include "cloud_rig.h"

namespace fc::cloud {
namespace {

using namespace testing;
using fakes::MemorySecretStore;
using fakes::Reply;
using Op = MemorySecretStore::Op;

// The accepted ids fix the rule: 36 characters, of which 32 are hex digits in either case and four
// are hyphens, wherever the hyphens stand.
TEST(SessionTest, InstallationIdRule) {
  CloudRig rig;
  for (const char* id : {"0f8fad5b-d9cb-469f-a165-70867728950e", "0F8FAD5B-D9CB-469F-A165-70867728950E",
                         "----0f8fad5bd9cb469fa16570867728950e", "0f8fad5bd9cb469fa16570867728950e----"}) {
    EXPECT_TRUE(rig.cloud->session().set_installation(id)) << id;
  }
  // Length and alphabet alone do not decide: the first id is 36 hex digits without a hyphen, and
  // the seventh has 36 permitted characters but five hyphens. The second and third are 35 and 37
  // characters long.
  for (const char* id : {"0f8fad5bd9cb469fa16570867728950e0f8f", "0f8fad5b-d9cb-469f-a165-70867728950",
                         "0f8fad5b-d9cb-469f-a165-70867728950e0", "0f8fad5b d9cb-469f-a165-70867728950e",
                         "{f8fad5b-d9cb-469f-a165-70867728950}", "0f8fad5g-d9cb-469f-a165-70867728950e",
                         "0f8fad5b-d9cb-469f-a165-708677-8950e", ""}) {
    auto set = rig.cloud->session().set_installation(id);
    ASSERT_FALSE(set) << id;
    EXPECT_EQ(set.error().to_json(), error_json("BAD_INSTALLATION", false)) << id;
  }
}

TEST(SessionTest, AnotherInstallationForgetsTokensAndUser) {
  CloudRig rig;
  rig.remember_sign_in();
  ASSERT_TRUE(rig.run("cloud_me", id_args()).ok);
  ASSERT_TRUE(rig.run("cloud_me", id_args()).ok);
  EXPECT_EQ(rig.account.refresh_exchanges(), 1);  // the same id keeps the access token

  // A status query is enough to switch the session to the id it carries. The sign-in of the first
  // id is not lost by this, since the same command succeeds again below.
  auto other = rig.run("cloud_status", id_args(kOtherInstallation));
  EXPECT_EQ(other.value,
            (nlohmann::json{{"email", nullptr}, {"keychain_ok", true}, {"signed_in", false}, {"user_id", nullptr}}));
  ASSERT_TRUE(rig.run("cloud_me", id_args()).ok);
  EXPECT_EQ(rig.account.refresh_exchanges(), 2);  // back on the first id: a new access token first
}

TEST(SessionTest, TwoCommandsRefusedWithOneTokenCauseOneRefresh) {
  CloudRig rig;
  rig.remember_sign_in();
  ASSERT_TRUE(rig.run("cloud_me", id_args()).ok);
  // Kept from before the revocation, so the refused sends can be told from the re-sends later.
  const auto stale = rig.service.requests_to("/v1/me").back().header("Authorization");
  rig.account.revoke_access_tokens();
  rig.account.gather_refusals(2);  // both commands are refused before either refreshes
  // Only the recorded requests start afresh here; the count of refresh exchanges keeps the one
  // from the first command.
  rig.service.clear_requests();

  // Each thread writes its own answer, and both are read only after the joins, so they need no
  // lock.
  CommandAnswer a, b;
  std::thread first([&] { a = rig.run("cloud_me", id_args()); });
  std::thread second([&] { b = rig.run("cloud_backup_manifest", id_args()); });
  first.join();
  second.join();
  EXPECT_TRUE(a.ok) << a.value;
  EXPECT_TRUE(b.ok) << b.value;
  EXPECT_EQ(rig.account.refresh_exchanges(), 2);  // the first sign-in's, and one more
  const auto requests = rig.service.requests();
  std::vector<std::string> bearers;
  for (const auto& r : requests) {
    // A refresh carries no Authorization header and would add an empty entry to the list.
    if (r.path != "/v1/auth/refresh") bearers.push_back(r.header("Authorization").value_or(""));
  }
  // Two commands with two sends each: one refused with the old token and one repeated with the
  // new.
  ASSERT_EQ(bearers.size(), 4u);
  EXPECT_EQ(std::count(bearers.begin(), bearers.end(), *stale), 2);
  std::set<std::string> fresh(bearers.begin(), bearers.end());
  fresh.erase(*stale);
  EXPECT_EQ(fresh.size(), 1u);  // both re-sends carry the one new token
}

TEST(SessionTest, SecondRefusalIsSignedOutAndKeepsTheSignIn) {
  CloudRig rig;
  rig.remember_sign_in();
  // The last argument lets the refusal serve twice, for the first send and for the re-send after
  // the refresh.
  rig.service.script("GET", "/v1/me", Reply::error(401, "UNAUTHORIZED"), 2);
  auto me = rig.run("cloud_me", id_args());
  EXPECT_FALSE(me.ok);
  EXPECT_EQ(me.value, error_json("SIGNED_OUT", false));
  EXPECT_EQ(rig.service.requests_to("/v1/me").size(), 2u);  // at most two sends
  // One exchange gets the first access token and one follows the first refusal. The second refusal
  // causes no third, so a service that keeps refusing cannot start a loop.
  EXPECT_EQ(rig.account.refresh_exchanges(), 2);
  EXPECT_TRUE(rig.run("cloud_status", id_args()).value["signed_in"]);
  EXPECT_TRUE(rig.keychain->get(KEYCHAIN_SERVICE, kInstallation).has_value());
}

// Only a refused access token leads to a refresh and a second send. A dropped connection, a 503
// and a 403 go back to the caller after a single request.
TEST(SessionTest, NoRefreshOrRetryAfterOtherFailures) {
  CloudRig rig;
  rig.remember_sign_in();
  // The first case drops the connection the refresh and this call left open.
  ASSERT_TRUE(rig.run("cloud_me", id_args()).ok);
  struct Case {
    Reply reply;
    nlohmann::json error;
  };
  // No HTTP answer arrives in this case, so the expected error has no status number, unlike the
  // two below it.
  Reply dropped;
  dropped.close_without_answer = true;
  const Case cases[] = {
      {dropped, error_json("OFFLINE", true)},
      {Reply::error(503, "UNAVAILABLE"), error_json("UNAVAILABLE", true, 503)},
      {Reply::error(403, "FORBIDDEN"), error_json("FORBIDDEN", false, 403)},
  };
  for (const auto& c : cases) {
    rig.service.clear_requests();
    rig.service.script("GET", "/v1/me", c.reply);
    auto me = rig.run("cloud_me", id_args());
    EXPECT_EQ(me.value, c.error);
    EXPECT_EQ(rig.service.requests().size(), 1u) << c.error;
  }
  // Still the one exchange of the priming call: the access token outlives all three failures.
  EXPECT_EQ(rig.account.refresh_exchanges(), 1);
}

// Without a refresh token the commands are refused locally, before a request is made.
TEST(SessionTest, NotSignedInSendsNothing) {
  CloudRig rig;
  for (const char* command : {"cloud_me", "cloud_backup_manifest", "cloud_notes_requests", "cloud_backup_delete"}) {
    auto answer = rig.run(command, id_args());
    EXPECT_EQ(answer.value, error_json("NOT_SIGNED_IN", false)) << command;
  }
  EXPECT_TRUE(rig.service.requests().empty());
}

TEST(SessionTest, RefreshTokenRefusedSignsOut) {
  CloudRig rig;
  rig.remember_sign_in();
  // Done before the first command, so the refresh it starts with is refused. In contrast to a
  // refused access token, this deletes the stored item.
  rig.account.revoke_refresh_tokens();
  EXPECT_EQ(rig.run("cloud_me", id_args()).value, error_json("SIGNED_OUT", false));
  EXPECT_FALSE(rig.keychain->get(KEYCHAIN_SERVICE, kInstallation));
  EXPECT_FALSE(rig.run("cloud_status", id_args()).value["signed_in"]);
}

TEST(SessionTest, RefreshAnswersThatKeepTheSession) {
  struct Case {
    Reply reply;
    nlohmann::json error;
  };
  // The third answer has both tokens but a user without an email, and is rejected as a whole. The
  // last one is not JSON, so a 200 status alone does not make an answer usable.
  const Case cases[] = {
      {Reply::error(500, "MAINTENANCE"), error_json("MAINTENANCE", true, 500)},
      {Reply::error(403, "DEVICE_BLOCKED", false), error_json("DEVICE_BLOCKED", false, 403)},
      {Reply::data({{"access_token", "a"}, {"refresh_token", "r"}, {"user", {{"id", "u"}}}}),
       error_json("BAD_RESPONSE", false, 200)},
      {Reply::raw(200, "<html>", "text/html"), error_json("BAD_RESPONSE", false, 200)},
  };
  for (const auto& c : cases) {
    CloudRig rig;
    const std::string token = rig.remember_sign_in();
    rig.service.script("POST", "/v1/auth/refresh", c.reply);
    EXPECT_EQ(rig.run("cloud_me", id_args()).value, c.error);
    // The item is exactly the token from before; not even the "r" of the incomplete answer
    // replaces it.
    EXPECT_EQ(rig.keychain->get(KEYCHAIN_SERVICE, kInstallation), token);
    auto status = rig.run("cloud_status", id_args()).value;
    EXPECT_TRUE(status["signed_in"]) << c.error;
    // Signed in but without an email: the user's data comes with a successful refresh, and none
    // has happened in this rig.
    EXPECT_TRUE(status["email"].is_null());
  }
}

TEST(SessionTest, RefreshRotatesTheStoredTokenAndSendsTheExactBody) {
  CloudRig rig;
  const std::string first = rig.remember_sign_in();
  ASSERT_TRUE(rig.run("cloud_me", id_args()).ok);
  const auto refresh = rig.service.requests_to("/v1/auth/refresh").at(0);
  // Compared as text, so a change in member order or spacing fails here. The refresh token travels
  // in the body and the request has no Authorization header.
  EXPECT_EQ(refresh.body,
            std::string("{\"installation_id\":\"") + kInstallation + "\",\"refresh_token\":\"" + first + "\"}");
  EXPECT_EQ(refresh.header("Content-Type"), "application/json");
  EXPECT_FALSE(refresh.has_header("Authorization"));
  const auto stored = rig.keychain->get(KEYCHAIN_SERVICE, kInstallation);
  ASSERT_TRUE(stored);
  EXPECT_NE(*stored, first);
  EXPECT_TRUE(rig.account.refresh_token_valid(*stored));
  EXPECT_EQ(rig.run("cloud_status", id_args()).value,
            (nlohmann::json{
                {"email", "ada@example.com"}, {"keychain_ok", true}, {"signed_in", true}, {"user_id", "user-7"}}));
}

TEST(SessionTest, TokenAnswerInArrayForm) {
  CloudRig rig;
  rig.remember_sign_in();
  // The braces build a JSON array, read by position: access token, refresh token, then the user as
  // id and email.
  rig.service.script("POST", "/v1/auth/refresh", Reply::data({"acc", "ref", {"id-9", "x@example.com"}}));
  // The token "acc" was not issued by the fake account, so the answer to the command is scripted
  // as well.
  rig.service.script("GET", "/v1/me", Reply::data({{"ok", true}}));
  ASSERT_TRUE(rig.run("cloud_me", id_args()).ok);
  EXPECT_EQ(rig.service.requests_to("/v1/me").at(0).header("Authorization"), "Bearer acc");
  EXPECT_EQ(rig.keychain->get(KEYCHAIN_SERVICE, kInstallation), "ref");
}

TEST(KeychainTest, MigrationAndFailures) {
  struct Case {
    const char* name;
    bool current = false, legacy = false;
    // Store operations that fail in this case, each for one service name only.
    std::vector<std::pair<Op, std::string_view>> failing;
    bool signed_in, keychain_ok;
    // Whether each item exists after the status query, which is what triggers the lookup and the
    // move.
    bool current_after, legacy_after;
    int legacy_reads;
  };
  // The older item may be deleted only once the current one is written. In the third case the
  // write fails, so the older item stays, the token is used from memory and keychain_ok turns
  // false. A failed delete or an unreadable older item leaves keychain_ok true, while an
  // unreadable current item ends the lookup at once.
  const Case cases[] = {
      {"current item", true, true, {}, true, true, true, true, 0},
      {"only the older item: moved", false, true, {}, true, true, true, false, 1},
      {"move not written: older item stays", false, true, {{Op::Write, KEYCHAIN_SERVICE}}, true, false, false, true, 1},
      {"older item not deleted", false, true, {{Op::Remove, LEGACY_KEYCHAIN_SERVICE}}, true, true, true, true, 1},
      {"current unreadable: older not read", false, true, {{Op::Read, KEYCHAIN_SERVICE}}, false, false, false, true, 0},
      {"older unreadable", false, true, {{Op::Read, LEGACY_KEYCHAIN_SERVICE}}, false, true, false, true, 1},
      {"no item", false, false, {}, false, true, false, false, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CloudRig rig;
    // Granted by the account but not stored, so that each case places it under the services it
    // names.
    const std::string token = rig.account.grant_refresh_token(kInstallation);
    if (c.current) rig.keychain->put(KEYCHAIN_SERVICE, kInstallation, token);
    if (c.legacy) rig.keychain->put(LEGACY_KEYCHAIN_SERVICE, kInstallation, token);
    for (const auto& [op, service] : c.failing) rig.keychain->set_failing(op, service);

    // The stored items are checked before cloud_me runs, because its refresh would write a rotated
    // token to the current service and hide the result of the move.
    auto status = rig.run("cloud_status", id_args()).value;
    EXPECT_EQ(status["signed_in"], c.signed_in);
    EXPECT_EQ(status["keychain_ok"], c.keychain_ok);
    EXPECT_EQ(rig.keychain->get(KEYCHAIN_SERVICE, kInstallation).has_value(), c.current_after);
    EXPECT_EQ(rig.keychain->get(LEGACY_KEYCHAIN_SERVICE, kInstallation).has_value(), c.legacy_after);
    EXPECT_EQ(rig.keychain->calls(Op::Read, LEGACY_KEYCHAIN_SERVICE), c.legacy_reads);

    // The found token works for authenticated commands (from memory when
    // the Keychain did not take it); without one nothing is sent.
    auto me = rig.run("cloud_me", id_args());
    EXPECT_EQ(me.ok, c.signed_in) << me.value;
    if (!c.signed_in) {
      EXPECT_EQ(me.value, error_json("NOT_SIGNED_IN", false));
    }
  }
}

TEST(KeychainTest, TokenKeptInMemoryWhileTheKeychainRefusesIt) {
  CloudRig rig;
  rig.remember_sign_in();
  rig.keychain->set_failing(Op::Write, KEYCHAIN_SERVICE);
  ASSERT_TRUE(rig.run("cloud_me", id_args()).ok);  // the rotated token stays in memory
  EXPECT_EQ(rig.run("cloud_status", id_args()).value["keychain_ok"], false);
  // The item still holds the token that the exchange replaced. An unchanged count of reads shows
  // that the next refresh does not fall back to it.
  const int reads = rig.keychain->calls(Op::Read, KEYCHAIN_SERVICE);
  rig.account.revoke_access_tokens();
  ASSERT_TRUE(rig.run("cloud_me", id_args()).ok);  // refreshed with the memory copy
  EXPECT_EQ(rig.keychain->calls(Op::Read, KEYCHAIN_SERVICE), reads);
  EXPECT_EQ(rig.account.refresh_exchanges(), 2);

  rig.keychain->set_failing(Op::Write, KEYCHAIN_SERVICE, false);
  // Forces another exchange, whose new token can now be written, and that sets keychain_ok back to
  // true.
  rig.account.revoke_access_tokens();
  ASSERT_TRUE(rig.run("cloud_me", id_args()).ok);
  EXPECT_EQ(rig.run("cloud_status", id_args()).value["keychain_ok"], true);
}

}  // namespace
}  // namespace fc::cloud
