// The plugins' own argument checks and answers, with fake layers.
#include <gtest/gtest.h>

#include "lib/product_plugins.h"
#include "plugins/fake_host.h"
#include "plugins/update_support.h"
#include "shell/plugins/dialog_plugin.h"
#include "shell/plugins/drag_drop.h"
#include "shell/plugins/notification_plugin.h"
#include "shell/plugins/opener_plugin.h"
#include "shell/plugins/path_builtin.h"
#include "support/fake_app.h"

namespace fc::shell::plugins {
namespace {

// Runs the functions of the dialog, opener and notification plugins and the path builtin directly,
// without a window or a desktop. Four fakes stand where the platform layer would be: they record
// what reaches them and hand back what the test has set. `Call` builds an invocation, passes it to
// a plugin function and keeps the answer in its box. The tests then compare that answer and, for
// refused input, check that the fake's record has not grown. The last tests cover plain functions:
// GLib's folder lookup, URI lists, the plugin list and the channel script.
class FakeDialogs : public platform::FileDialogs {
 public:
  // By default the dialog answers without a choice: an empty optional, which the plugin turns into
  // null. That differs from an empty list, which becomes `[]`.
  platform::OpenDialogAnswer answer = std::optional<std::vector<std::string>>();
  std::vector<platform::OpenDialogRequest> requests;
  void open(const platform::OpenDialogRequest& request, GtkWindow*, platform::OpenDialogDone done) override {
    requests.push_back(request);
    // Answers before `open` returns, so the request is already recorded when the plugin sends its
    // own answer.
    done(answer);
  }
};

class FakeFiles : public platform::FileManager {
 public:
  std::vector<std::vector<std::filesystem::path>> revealed;
  Status reveal(const std::vector<std::filesystem::path>& items) override {
    revealed.push_back(items);
    return {};
  }
};

class FakeNotifications : public platform::Notifications {
 public:
  bool server = true;
  std::vector<std::pair<std::string, std::string>> shown;
  bool available() override { return server; }
  Status show(const std::string& title, const std::string& body) override {
    shown.emplace_back(title, body);
    return {};
  }
};

class FakeDirs : public platform::UserDirs {
 public:
  std::optional<std::filesystem::path> dir;
  std::optional<std::filesystem::path> downloads() const override { return dir; }
};

struct Call {
  std::shared_ptr<testing::FakeApp> app = std::make_shared<testing::FakeApp>();
  testing::AnswerBox box;

  void run(const IpcRouter::Builtin& fn, const std::string& name, nlohmann::json args) {
    Invocation inv{name, std::move(args), app, box.responder()};
    fn(inv, CallSource{"main", true});
    // A failed ASSERT leaves `run` but not the test that called it, so callers check `box.ok()`
    // themselves before they use the value.
    ASSERT_TRUE(box.wait());
  }
};

TEST(DialogPluginTest, OpensWithTheGivenOptionsAndAnswersByMultiplicity) {
  auto dialogs = std::make_shared<FakeDialogs>();
  Plugin p = dialog_plugin(dialogs);
  struct Case {
    nlohmann::json options;
    std::optional<std::vector<std::string>> chosen;
    nlohmann::json expected;
  };
  const nlohmann::json zip = {
      {"multiple", true}, {"directory", false}, {"filters", {{{"name", "ZIP"}, {"extensions", {"zip"}}}}}};
  // The answer's shape follows `multiple`, not the number of chosen files: with it, two paths give
  // an array and an empty choice gives `[]`; without it, one path gives a bare string. No choice
  // gives null either way, and null options are accepted.
  const Case cases[] = {
      {zip, std::nullopt, nullptr},
      {zip, std::vector<std::string>{}, nlohmann::json::array()},
      {zip, std::vector<std::string>{"/a.zip", "/b.ZIP"}, {"/a.zip", "/b.ZIP"}},
      {{{"multiple", false}}, std::vector<std::string>{"/a.zip"}, "/a.zip"},
      {nullptr, std::nullopt, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.options.dump());
    dialogs->answer = c.chosen;
    Call call;
    call.run(p.functions.at("open"), "plugin:dialog|open", {{"options", c.options}});
    ASSERT_TRUE(call.box.ok()) << call.box.value();
    EXPECT_EQ(call.box.value(), c.expected);
  }
  // The front request belongs to the first case, the one with the ZIP filter. The reference is
  // taken after the loop because a later `push_back` could move the elements.
  const auto& zip_request = dialogs->requests.front();
  EXPECT_TRUE(zip_request.multiple);
  ASSERT_EQ(zip_request.filters.size(), 1u);
  EXPECT_EQ(zip_request.filters[0].name, "ZIP");
  EXPECT_EQ(zip_request.filters[0].extensions, std::vector<std::string>{"zip"});
  // Letters are matched in both cases, so the filter for "zip" also shows a file such as `/b.ZIP`.
  EXPECT_EQ(platform::case_insensitive_pattern("zip"), "*.[zZ][iI][pP]");
}

TEST(DialogPluginTest, RefusesMalformedOptions) {
  auto dialogs = std::make_shared<FakeDialogs>();
  Plugin p = dialog_plugin(dialogs);
  // Each entry breaks one rule: options that are no object, a `multiple` that is no boolean,
  // filters that are no list, a filter without extensions, a wildcard, a character outside a plain
  // extension, an empty extension list, and a relative default path.
  const nlohmann::json bad[] = {
      {{"options", "zip"}},
      {{"options", {{"multiple", "yes"}}}},
      {{"options", {{"filters", "zip"}}}},
      {{"options", {{"filters", {{{"name", "ZIP"}}}}}}},
      {{"options", {{"filters", {{{"name", "ZIP"}, {"extensions", {"*"}}}}}}}},
      {{"options", {{"filters", {{{"name", "ZIP"}, {"extensions", {"zip;rm"}}}}}}}},
      {{"options", {{"filters", {{{"name", "ZIP"}, {"extensions", nlohmann::json::array()}}}}}}},
      {{"options", {{"defaultPath", "relative/dir"}}}},
  };
  for (const auto& args : bad) {
    SCOPED_TRACE(args.dump());
    Call call;
    call.run(p.functions.at("open"), "plugin:dialog|open", args);
    EXPECT_FALSE(call.box.ok());
    EXPECT_NE(call.box.value().get<std::string>().find("invalid args `options`"), std::string::npos);
  }
  // The options are checked before the dialog is asked for, so none of the refused calls may have
  // left a request.
  EXPECT_TRUE(dialogs->requests.empty());
}

TEST(OpenerPluginTest, RevealsExistingAbsolutePathsOnly) {
  testing::TempDir tmp;
  testing::write_file(tmp.path() / "logs/a.log", "x");
  auto files = std::make_shared<FakeFiles>();
  Plugin p = opener_plugin(files);
  {
    Call call;
    call.run(p.functions.at("reveal_item_in_dir"), "plugin:opener|reveal_item_in_dir",
             {{"paths", {(tmp.path() / "logs").string(), (tmp.path() / "logs/a.log").string()}}});
    ASSERT_TRUE(call.box.ok()) << call.box.value();
    ASSERT_EQ(files->revealed.size(), 1u);
    EXPECT_EQ(files->revealed[0].size(), 2u);
  }
  struct Case {
    nlohmann::json args;
    const char* error;
  };
  // The cases go from the outer shape inwards: the key, the list, its length, the type of an item,
  // an absolute path, and last whether the path exists. An absolute path that is missing is
  // reported with the system's own error text.
  const Case cases[] = {
      {nlohmann::json::object(), "missing required key paths"},
      {{{"paths", "/tmp"}}, "expected a sequence"},
      {{{"paths", nlohmann::json::array()}}, "expected at least one path"},
      {{{"paths", {1}}}, "expected a string"},
      {{{"paths", {"relative"}}}, "not an absolute path"},
      {{{"paths", {""}}}, "not an absolute path"},
      {{{"paths", {(tmp.path() / "missing").string()}}}, "No such file or directory (os error 2)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.dump());
    Call call;
    call.run(p.functions.at("reveal_item_in_dir"), "plugin:opener|reveal_item_in_dir", c.args);
    EXPECT_FALSE(call.box.ok());
    EXPECT_NE(call.box.value().get<std::string>().find(c.error), std::string::npos) << call.box.value();
  }
  // Still the one call from the first block: a refused list reaches the file manager not even in
  // part.
  EXPECT_EQ(files->revealed.size(), 1u);
}

TEST(NotificationPluginTest, PermissionFollowsTheServerAndNotifyChecksItsText) {
  auto notifications = std::make_shared<FakeNotifications>();
  Plugin p = notification_plugin(notifications);
  // The same plugin object serves both rounds, so the server has to be asked at each call; an
  // answer remembered from the first round would fail the second.
  for (bool server : {true, false}) {
    notifications->server = server;
    Call granted;
    granted.run(p.functions.at("is_permission_granted"), "plugin:notification|is_permission_granted", {});
    EXPECT_EQ(granted.box.value(), server);
    Call request;
    request.run(p.functions.at("request_permission"), "plugin:notification|request_permission", {});
    EXPECT_EQ(request.box.value(), server ? "granted" : "denied");
  }
  Call shown;
  shown.run(p.functions.at("notify"), "plugin:notification|notify",
            {{"options", {{"title", "Done"}, {"body", "3 hands"}}}});
  EXPECT_TRUE(shown.box.ok());
  EXPECT_EQ(notifications->shown, (std::vector<std::pair<std::string, std::string>>{{"Done", "3 hands"}}));
  // The title is required and must be a non-empty string, and a body must be a string too. The
  // last title is built with its length, 3, because a plain literal would end at the NUL and
  // arrive as a valid "a".
  const nlohmann::json bad[] = {
      {{"options", {{"body", "no title"}}}},
      {{"options", {{"title", ""}}}},
      {{"options", {{"title", 5}}}},
      {{"options", {{"title", "x"}, {"body", {1}}}}},
      {{"options", {{"title", std::string("a\0b", 3)}}}},
  };
  for (const auto& args : bad) {
    Call call;
    call.run(p.functions.at("notify"), "plugin:notification|notify", args);
    EXPECT_FALSE(call.box.ok()) << args.dump();
  }
  EXPECT_EQ(notifications->shown.size(), 1u);
}

TEST(PathBuiltinTest, ResolvesTheDownloadsFolderOnly) {
  auto dirs = std::make_shared<FakeDirs>();
  auto fn = resolve_directory_builtin(dirs);
  struct Case {
    std::optional<std::filesystem::path> dir;
    nlohmann::json args;
    bool ok;
    nlohmann::json expected;
  };
  // Only "download" is a known name. A null `expected` means that just the refusal is checked and
  // not its wording.
  const Case cases[] = {
      {"/home/u/Downloads", {{"directory", "download"}}, true, "/home/u/Downloads"},
      {std::nullopt, {{"directory", "download"}}, false, "the Downloads folder is unknown"},
      {"/home/u/Downloads", {{"directory", "home"}}, false, "unknown base directory: home"},
      {"/home/u/Downloads", {{"directory", 3}}, false, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.dump());
    dirs->dir = c.dir;
    Call call;
    call.run(fn, "path|resolve_directory", c.args);
    EXPECT_EQ(call.box.ok(), c.ok);
    if (!c.expected.is_null()) {
      EXPECT_EQ(call.box.value(), c.expected);
    }
  }
}

TEST(PathBuiltinTest, GlibReadsTheUserDirsFile) {
  testing::TempDir tmp;
  testing::write_file(tmp.path() / "config/user-dirs.dirs",
                      "XDG_DOWNLOAD_DIR=\"" + tmp.path().string() + "/Fetched\"\n");
  setenv("XDG_CONFIG_HOME", (tmp.path() / "config").c_str(), 1);
  // GLib keeps the special folders once it has read them; the reload makes it take in the file
  // written above.
  g_reload_user_special_dirs_cache();
  EXPECT_EQ(platform::glib_user_dirs()->downloads(), tmp.path() / "Fetched");
}

TEST(DragDropTest, KeepsTheLocalPathsOfAUriList) {
  struct Case {
    std::string list;
    std::vector<std::string> paths;
  };
  // Lines may end in CRLF or LF, and the last one may have no end. Comments, blank lines, other
  // schemes and other hosts are dropped without failing the rest. Percent escapes are decoded as
  // bytes, so `%20` is a space and `%E1%BA%A1` becomes one UTF-8 character of three bytes.
  const Case cases[] = {
      {"file:///home/u/a.zip\r\nfile:///home/u/b%20c.ZIP\r\n", {"/home/u/a.zip", "/home/u/b c.ZIP"}},
      {"# a comment\nfile:///x.zip\n\n", {"/x.zip"}},
      {"https://example.com/a.zip\nfile://otherhost/a.zip\nfile:///y.zip", {"/y.zip"}},
      {"file:///%E1%BA%A1.zip\n", {"/\xE1\xBA\xA1.zip"}},
      {"", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.list);
    EXPECT_EQ(paths_from_uri_list(c.list), c.paths);
  }
  // Paths are passed by pointer so that null can mean "no paths known": the payload then has no
  // `paths` key at all, rather than an empty list.
  const std::vector<std::string> paths = {"/a.zip"};
  EXPECT_EQ(drag_payload(&paths, 10, 20),
            (nlohmann::json{{"paths", {"/a.zip"}}, {"position", {{"x", 10}, {"y", 20}}}}));
  EXPECT_EQ(drag_payload(nullptr, 1.5, 2), (nlohmann::json{{"position", {{"x", 1.5}, {"y", 2}}}}));
}

TEST(ProductPluginsTest, RegistersTheFivePluginsInOrder) {
  std::vector<std::string> names;
  for (const auto& p : lib::product_plugins()) names.push_back(p.name);
  // Compared as a list, so a changed order fails as well as a missing plugin.
  EXPECT_EQ(names, (std::vector<std::string>{"dialog", "opener", "notification", "updater", "process"}));
  for (const auto& p : lib::product_plugins()) EXPECT_FALSE(p.functions.empty()) << p.name;
}

// The message goes into the script as a JSON literal after the channel number, here 9. The `&&`
// guard makes the script do nothing in a page where the internals object does not exist.
TEST(ChannelTest, ScriptHandsTheMessageToTheChannel) {
  EXPECT_EQ(channel_script(9, {{"type", "Finished"}}),
            "window.__FC_INTERNALS__&&window.__FC_INTERNALS__.runCallback(9,0,{\"type\":\"Finished\"});");
}

}  // namespace
}  // namespace fc::shell::plugins
