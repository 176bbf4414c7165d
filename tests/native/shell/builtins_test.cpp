// The shell's own built-ins behind the real permission list: events (also
// to one window), closing resources, plugin listeners; and every native name
// the page bindings can call is installed.
#include "shell/builtins.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "config/generated_context.h"
#include "lib/product_plugins.h"
#include "support/fake_app.h"

namespace fc::shell {
namespace {

// Knows no downloads folder, so no result here can depend on the user folders of the machine that
// runs the tests.
class NoDirs final : public platform::UserDirs {
 public:
  std::optional<std::filesystem::path> downloads() const override { return std::nullopt; }
};

// One script the built-ins asked to have run, with the window it was meant for. It is only
// recorded: no JavaScript runs in these tests.
struct Ran {
  std::string window;
  std::string script;
};

// Wires the built-ins to a router that holds the resolved list of the generated configuration, so
// a call must be granted there as well as installed. The script runner handed to install_builtins
// appends to `ran`, which is how the tests see what would reach a page.
struct BuiltinsFixture : ::testing::Test {
  BuiltinsFixture()
      : router(fc::testing::kLaunchKey, PermissionList::resolve(config::build_context().capabilities).value()) {
    install_builtins(
        router, core,
        [this](const std::string& window, const std::string& script) {
          ran.push_back({window, script});
        },
        plugins, std::make_shared<NoDirs>());
  }

  // Sends the same JSON text a page would send, with the launch key and a local source, and
  // returns {ok, value}. The box is read right after handle() returns, so this only suits
  // built-ins that answer before then; a later answer fails the check on `answered`.
  std::pair<bool, nlohmann::json> call(const std::string& cmd, nlohmann::json args, std::string window = "main") {
    testing::AnswerBox box;
    router.handle(nlohmann::json{{"cmd", cmd}, {"args", args}, {"key", fc::testing::kLaunchKey}}.dump(),
                  CallSource{window, true}, app, box.responder());
    EXPECT_TRUE(box.answered()) << cmd;
    return {box.ok(), box.value()};
  }

  // Members are built in this order and before the constructor body runs, so install_builtins gets
  // finished objects. `plugins` is also destroyed after the router and the core.
  std::vector<Plugin> plugins = lib::product_plugins();
  std::shared_ptr<testing::FakeApp> app = std::make_shared<testing::FakeApp>();
  IpcRouter router;
  ShellCore core;
  std::vector<Ran> ran;
};

TEST_F(BuiltinsFixture, EmitReachesEveryListenerAndEmitToOnlyItsWindow) {
  ASSERT_TRUE(call("event|listen", {{"event", "ping"}, {"handler", 5}}, "main").first);
  // Only "main" may call built-ins; a second window's listener is placed directly.
  core.events.listen("ping", 6, "other");

  // An emit without a target gives one script per listener: handler 5 in "main" and handler 6 in
  // "other", so two.
  EXPECT_TRUE(call("event|emit", {{"event", "ping"}, {"payload", 1}}).first);
  ASSERT_EQ(ran.size(), 2u);
  ran.clear();

  struct Case {
    nlohmann::json target;
    std::vector<std::string> windows;
  };
  // A bare string is a window label; an object names a kind, and a label where the kind needs one.
  // "Any" reaches both windows in the order they began to listen, which the comparison of vectors
  // also checks. A label nobody listens under is no error: the call succeeds and runs nothing.
  const Case cases[] = {
      {"other", {"other"}},
      {{{"kind", "Window"}, {"label", "main"}}, {"main"}},
      {{{"kind", "Webview"}, {"label", "other"}}, {"other"}},
      {{{"kind", "Any"}}, {"main", "other"}},
      {"nobody", {}},
  };
  for (const auto& c : cases) {
    // Each case must start empty, or the windows of the case before would be counted again.
    ran.clear();
    auto [ok, value] = call("event|emit_to", {{"target", c.target}, {"event", "ping"}, {"payload", "x"}});
    EXPECT_TRUE(ok) << c.target << " " << value;
    std::vector<std::string> windows;
    for (const auto& r : ran) windows.push_back(r.window);
    EXPECT_EQ(windows, c.windows) << c.target;
  }

  // A number, a "Window" without its label and an unknown kind must each fail with a text that
  // names the argument.
  for (const auto& bad : {nlohmann::json(3), nlohmann::json{{"kind", "Window"}}, nlohmann::json{{"kind", "Moon"}}}) {
    auto [ok, value] = call("event|emit_to", {{"target", bad}, {"event", "ping"}});
    EXPECT_FALSE(ok) << bad;
    EXPECT_NE(value.get<std::string>().find("invalid args `target`"), std::string::npos) << value;
  }
  // A missing target is refused too; it does not fall back to every window.
  EXPECT_FALSE(call("event|emit_to", {{"event", "ping"}}).first);
}

TEST_F(BuiltinsFixture, ResourcesCloseOnceAndUnknownIdsFail) {
  int closed = 0;
  // The table keeps the closure under the returned id and runs it on close, so the counter shows
  // how often the resource was really closed.
  const auto rid = core.resources.add([&] { ++closed; });
  EXPECT_TRUE(call("resources|close", {{"rid", rid}}).first);
  EXPECT_EQ(closed, 1);
  // The first close used up the id, so the second one fails with a text naming it and the closure
  // does not run again.
  auto [ok, value] = call("resources|close", {{"rid", rid}});
  EXPECT_FALSE(ok);
  EXPECT_EQ(value, "resource id " + std::to_string(rid) + " not found");
  // The id must be a JSON number: the text "7" is refused.
  EXPECT_FALSE(call("resources|close", {{"rid", "7"}}).first);
  EXPECT_EQ(closed, 1);
}

TEST_F(BuiltinsFixture, PluginListenersGetThePluginsEventsUntilRemoved) {
  // The handler travels as an object whose `__channel` is the callback id; 42 comes back below as
  // the first argument of runCallback.
  auto [ok, value] =
      call("plugin:notification|register_listener", {{"event", "actionPerformed"}, {"handler", {{"__channel", 42}}}});
  ASSERT_TRUE(ok) << value;
  deliver_plugin_event(core.plugin_listeners,
                       [this](const std::string& w, const std::string& s) {
                         ran.push_back({w, s});
                       },
                       "notification", "actionPerformed", {{"id", 1}});
  // Nobody listens to "other", so this delivery must add nothing and `ran` stays at one entry.
  deliver_plugin_event(
      core.plugin_listeners,
      [this](const std::string& w, const std::string& s) {
        ran.push_back({w, s});
      },
      "notification", "other", nullptr);
  ASSERT_EQ(ran.size(), 1u);
  EXPECT_EQ(ran[0].window, "main");
  EXPECT_NE(ran[0].script.find("runCallback(42,0,{\"id\":1})"), std::string::npos) << ran[0].script;

  // Removal goes by plugin, event and channel id, so 42 must be the number given at registration.
  EXPECT_TRUE(call("plugin:notification|remove_listener", {{"event", "actionPerformed"}, {"channelId", 42}}).first);
  EXPECT_TRUE(core.plugin_listeners.of("notification", "actionPerformed").empty());
  // A plugin whose listener functions the permission list does not grant.
  EXPECT_FALSE(call("plugin:updater|register_listener", {{"event", "x"}, {"handler", {{"__channel", 1}}}}).first);
}

// The native names in the page bindings' sources: "area|function" and
// "plugin:name|function" literals, and "plugin:${...}|function" templates,
// which stand for every plugin.
struct BindingNames {
  // Whole names such as "event|listen", each looked up as it stands.
  std::set<std::string> exact;
  // Only the part after the bar; the test puts every plugin's name in front of it.
  std::set<std::string> every_plugin;
};

// Searches the sources as plain text without parsing TypeScript. The sets drop names that occur
// more than once.
BindingNames names_in_bindings() {
  BindingNames names;
  // Accepts any of the three quote signs and captures the name without them. The character classes
  // hold no "$" or braces, so a template with a placeholder does not match here and is left to the
  // next pattern.
  const std::regex literal(R"re(["'`]((?:plugin:[a-z_]+|[a-z_]+)\|[a-z_]+)["'`])re");
  // From `plugin:${name}|register_listener` this captures "register_listener".
  const std::regex templated(R"re(`plugin:\$\{[^}]+\}\|([a-z_]+)`)re");
  // Looks only at files directly in this folder, not in folders below it.
  for (const auto& entry : std::filesystem::directory_iterator(std::string(FC_TEST_SOURCE_DIR) + "/web/src/bindings")) {
    const auto name = entry.path().filename().string();
    // Test files and testing.ts are left out, so a name mentioned only there need not be
    // installed.
    if (entry.path().extension() != ".ts" || name.find(".test.") != std::string::npos || name == "testing.ts") continue;
    std::ifstream in(entry.path());
    std::stringstream text;
    text << in.rdbuf();
    const std::string s = text.str();
    // The iterators point into `s`, so it has to be a named string that outlives both loops.
    for (std::sregex_iterator it(s.begin(), s.end(), literal), end; it != end; ++it) names.exact.insert((*it)[1]);
    for (std::sregex_iterator it(s.begin(), s.end(), templated), end; it != end; ++it)
      names.every_plugin.insert((*it)[1]);
  }
  return names;
}

TEST_F(BuiltinsFixture, EveryNativeNameOfThePageBindingsIsInstalled) {
  // If the scan found nothing, the loops below would pass without checking anything; the known
  // names guard against that.
  const BindingNames names = names_in_bindings();
  // The scan finds what it should: a few names the bindings are known to use.
  for (const char* known : {"event|listen", "event|emit_to", "resources|close", "plugin:updater|check"})
    EXPECT_TRUE(names.exact.count(known)) << known;
  EXPECT_TRUE(names.every_plugin.count("register_listener"));

  for (const auto& name : names.exact) EXPECT_TRUE(router.has_builtin(name)) << name;
  // Each function is checked for each plugin, for example "plugin:updater|register_listener". This
  // asks only whether the name is installed; the permission list may still refuse the call, as it
  // does for that one.
  for (const auto& fn : names.every_plugin)
    for (const auto& p : plugins) EXPECT_TRUE(router.has_builtin("plugin:" + p.name + "|" + fn)) << p.name << " " << fn;
}

}  // namespace
}  // namespace fc::shell
