/*
 * Feeds raw message texts and their call sources to the router and compares the complete answers.
 * A message has to be well formed, carry the launch key and come from the application's own page;
 * a built-in must also be granted to the calling window. Only then does a command or built-in run,
 * and the fixture counts those runs so that a refusal can be shown to have had no effect.
 */
#include "shell/ipc.h"

#include <gtest/gtest.h>

#include "config/generated_context.h"
#include "support/fake_app.h"

namespace fc::shell {
namespace {

// Provides one command and one built-in on top of the real permission list. Both answer at once,
// which call() relies on when it reads the box right after handle().
struct RouterFixture : ::testing::Test {
  RouterFixture()
      : router(fc::testing::kLaunchKey, PermissionList::resolve(config::build_context().capabilities).value()) {
    router.set_command_handler([this](Invocation& inv) {
      // Returning false tells the router that the name is unknown, and it then answers "not found"
      // itself.
      if (inv.name != "request_accessibility") return false;
      commands_run++;
      inv.responder.resolve(true);
      return true;
    });
    router.add_builtin("plugin:dialog|open", [this](Invocation& inv, const CallSource&) {
      builtins_run++;
      inv.responder.resolve("picked");
    });
  }

  // Routes `message` and answers {ok, value}.
  std::pair<bool, nlohmann::json> call(const std::string& message, CallSource source = {"main", true}) {
    testing::AnswerBox box;
    router.handle(message, source, app, box.responder());
    EXPECT_TRUE(box.answered());
    return {box.ok(), box.value()};
  }

  // The defaults make a valid message, so a test changes only the part it is about.
  static std::string msg(const std::string& cmd, nlohmann::json args = nlohmann::json::object(),
                         std::string key = fc::testing::kLaunchKey) {
    return nlohmann::json{{"cmd", cmd}, {"args", args}, {"key", key}}.dump();
  }

  std::shared_ptr<testing::FakeApp> app = std::make_shared<testing::FakeApp>();
  IpcRouter router;
  int commands_run = 0;
  int builtins_run = 0;
};

TEST_F(RouterFixture, RoutesCommandsAndGrantedBuiltins) {
  EXPECT_EQ(call(msg("request_accessibility")), std::make_pair(true, nlohmann::json(true)));
  EXPECT_EQ(call(msg("plugin:dialog|open")), std::make_pair(true, nlohmann::json("picked")));
  EXPECT_EQ(commands_run, 1);
  EXPECT_EQ(builtins_run, 1);
}

TEST_F(RouterFixture, RefusalsRunNothing) {
  struct Case {
    std::string message;
    CallSource source;
    std::string answer;
  };
  // The permission list is asked before the installed functions: "plugin:dialog|save" is not
  // installed here, yet its answer is the refusal. "Not found" appears for a built-in only when it
  // is granted, as with the updater. Command names are compared exactly, so a capital letter or a
  // trailing space makes another name.
  const Case cases[] = {
      {"not json", {"main", true}, "invalid IPC message"},
      {R"({"cmd":"request_accessibility","args":[],"key":"0123456789abcdef0123456789abcdef"})",
       {"main", true},
       "invalid IPC message"},
      {R"({"cmd":"request_accessibility"})", {"main", true}, "invalid IPC message"},
      {msg("request_accessibility", {}, ""), {"main", true}, "IPC call refused: invalid key"},
      {msg("request_accessibility", {}, "0123456789abcdef0123456789abcdee"),
       {"main", true},
       "IPC call refused: invalid key"},
      {msg("request_accessibility"),
       {"main", false},
       "IPC call refused: the calling page is not the application's own"},
      {msg("plugin:dialog|open"), {"other", true}, "dialog.open not allowed by the permission list"},
      {msg("plugin:dialog|save"), {"main", true}, "dialog.save not allowed by the permission list"},
      {msg("plugin:opener|open_url", {{"url", "https://example.com"}}),
       {"main", true},
       "opener.open_url not allowed by the permission list"},
      {msg("plugin:process|exit"), {"main", true}, "process.exit not allowed by the permission list"},
      {msg("Request_accessibility"), {"main", true}, "Command Request_accessibility not found"},
      {msg("request_accessibility "), {"main", true}, "Command request_accessibility  not found"},
      // granted but not provided by any plugin
      {msg("plugin:updater|check"), {"main", true}, "Command plugin:updater|check not found"},
  };
  for (const auto& c : cases) {
    // The whole answer is compared, so a call refused for the wrong reason fails as well.
    EXPECT_EQ(call(c.message, c.source), std::make_pair(false, nlohmann::json(c.answer))) << c.message;
  }
  // Counted over all cases together: one run in any of them would show here.
  EXPECT_EQ(commands_run, 0);
  EXPECT_EQ(builtins_run, 0);
}

TEST(IpcOrigin, OnlyTheShellsOwnSchemeAndHost) {
  EXPECT_TRUE(is_local_origin("feltcompass://localhost/index.html"));
  EXPECT_TRUE(is_local_origin("feltcompass://localhost"));
  // Beginning with the right text is not enough: the host must end after "localhost", with a path
  // or with nothing.
  EXPECT_FALSE(is_local_origin("feltcompass://localhost.evil/index.html"));
  EXPECT_FALSE(is_local_origin("feltcompass://other/index.html"));
  EXPECT_FALSE(is_local_origin("https://localhost/index.html"));
  EXPECT_FALSE(is_local_origin("about:blank"));
}

}  // namespace
}  // namespace fc::shell
