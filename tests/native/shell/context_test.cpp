// The generated configuration as the program carries it.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "config/generated_context.h"
#include "shell/csp.h"

namespace fc::shell {
namespace {

TEST(GeneratedContext, IdentityAndVersionAgree) {
  auto c = config::build_context();
  EXPECT_EQ(c.identity.product_name, "Feltcompass");
  EXPECT_EQ(c.identity.version, "2026.1028.3");
  EXPECT_EQ(c.identity.identifier, "app.qelmor.feltcompass");
  EXPECT_EQ(c.identity.description, "Feltcompass — collect, build the analysis database, review");
  EXPECT_EQ(c.page_build, "20261028003");
  // The stored build number must be the one derived from the version, so the two cannot drift
  // apart.
  EXPECT_EQ(page_build_number(c.identity.version), c.page_build);
}

TEST(GeneratedContext, PageBuildNumberForm) {
  // The parts are joined, the second padded to four digits and the third to three: 2026, 1028 and
  // 3 give 2026 1028 003. Below, 105 becomes 0105 and 12 becomes 012.
  EXPECT_EQ(page_build_number("2026.1028.3"), "20261028003");
  EXPECT_EQ(page_build_number("2027.105.12"), "20270105012");
  // Any other form gives an empty text: a missing third part, a second part of five digits, or a
  // letter after the number.
  EXPECT_EQ(page_build_number("2026.1028"), "");
  EXPECT_EQ(page_build_number("2026.10280.3"), "");
  EXPECT_EQ(page_build_number("2026.1028.3a"), "");
}

TEST(GeneratedContext, OneMainWindow) {
  auto c = config::build_context();
  ASSERT_EQ(c.windows.size(), 1u);
  const auto& w = c.windows[0];
  EXPECT_EQ(w.label, "main");
  EXPECT_EQ(w.title, "Feltcompass");
  EXPECT_EQ(w.url, "index.html");
  EXPECT_EQ(w.width, 1440);
  EXPECT_EQ(w.height, 900);
  EXPECT_EQ(w.min_width, 1100);
  EXPECT_EQ(w.min_height, 700);
  EXPECT_TRUE(w.resizable && w.maximizable && w.minimizable && w.closable && w.decorations && w.visible && w.focus);
  EXPECT_TRUE(w.drag_drop);
  EXPECT_FALSE(w.center || w.fullscreen || w.maximized || w.transparent || w.always_on_top || w.zoom_hotkeys);
  EXPECT_EQ(c.window_icon.width, 32);
  EXPECT_EQ(c.window_icon.height, 32);
  // Four bytes for each pixel: 32 * 32 * 4 = 4096.
  EXPECT_EQ(c.window_icon.rgba.size(), 4096u);
}

TEST(GeneratedContext, EntryPagePolicy) {
  auto c = config::build_context();
  AssetTable assets(*c.assets);
  auto hashes = assets.script_hashes_for("/index.html");
  std::size_t scripts = 0;
  for (const auto& [path, data] : assets.iter_assets())
    if (path.ends_with(".js")) ++scripts;
  // With no scripts at all, the comparison below would hold as 0 == 0 and prove nothing.
  ASSERT_GT(scripts, 0u);
  // One hash per packed .js file, so a script that the entry page has no hash for makes the counts
  // differ.
  EXPECT_EQ(hashes.size(), scripts);

  std::string hash_list;
  // Each hash brings its own leading space, so the list can follow 'self' directly. The whole
  // header is compared as text, so the order of hashes and directives counts too.
  for (const auto& h : hashes) hash_list += " " + h;
  const std::string expected = "default-src 'self'; script-src 'self'" + hash_list +
                               "; style-src 'self' 'unsafe-inline'; img-src 'self' data:; font-src 'self' data:; "
                               "connect-src 'self' ipc: http://ipc.localhost; object-src 'none'; base-uri 'self'; "
                               "frame-src 'self'";
  EXPECT_EQ(csp_header(c.csp, hashes), expected);
}

TEST(GeneratedContext, UpdaterSettings) {
  auto c = config::build_context();
  const auto& updater = c.plugins.at("updater");
  ASSERT_EQ(updater.at("endpoints").size(), 1u);
  const std::string endpoint = updater.at("endpoints")[0];
  // Only the start and the end of the address are fixed here; the host may change without touching
  // this test.
  EXPECT_TRUE(endpoint.starts_with("https://"));
  EXPECT_TRUE(endpoint.ends_with("/updates/latest.json"));
  EXPECT_EQ(updater.at("pubkey").get<std::string>().size(), 152u);
}

TEST(GeneratedContext, PageCarriesTheSameBuildNumber) {
  // The page reads the same version file; its own test checks its number.
  std::ifstream in(std::string(FC_TEST_SOURCE_DIR) + "/config/feltcompass.json");
  std::stringstream s;
  s << in.rdbuf();
  auto j = nlohmann::json::parse(s.str());
  // The left side comes from the file as it is now, the right side from the generated code, so a
  // context generated from an older version number fails here.
  EXPECT_EQ(page_build_number(j["identity"]["version"]), config::build_context().page_build);
}

}  // namespace
}  // namespace fc::shell
