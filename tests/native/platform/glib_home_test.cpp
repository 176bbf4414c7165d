/*
 * Checks what settle_glib_home does with the home folder that the environment names. A usable
 * folder, or no home at all, gives a success with no value, meaning nothing was replaced. A home
 * that is a plain file gives a new folder, which GLib must then use for its home, cache and data
 * paths.
 */
#include "platform/glib_home.h"

#include <glib.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "support/temp_dir.h"

namespace fc::platform {
namespace {

EnvLookup home_is(std::string home) {
  return [home](const char* name) -> std::optional<std::string> {
    if (std::string(name) == "HOME") return home;
    return std::nullopt;
  };
}

TEST(GlibHome, AFolderOrNoHomeChangesNothing) {
  testing::TempDir dir;
  auto folder = settle_glib_home(home_is(dir.path().string()));
  ASSERT_TRUE(folder.ok());
  EXPECT_FALSE(folder->has_value());
  auto none = settle_glib_home([](const char*) { return std::optional<std::string>(); });
  ASSERT_TRUE(none.ok());
  EXPECT_FALSE(none->has_value());
}

// GLib keeps its answers for the process's life, so the case runs in a child.
TEST(GlibHomeDeathTest, AFileGivesGlibAPrivateFolderAndKeepsTheEnvironment) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  testing::TempDir dir;
  const auto file = dir.path() / "home";
  { std::ofstream(file) << "x"; }
  // Each check in the child has its own exit status from 2 to 7, so a failure report tells which
  // one broke. HOME must still name the file afterwards, since the change is meant for GLib alone.
  // The new folder is removed by hand because _Exit runs no destructors.
  EXPECT_EXIT(
      {
        ::setenv("HOME", file.c_str(), 1);
        ::unsetenv("XDG_CACHE_HOME");
        ::unsetenv("XDG_DATA_HOME");
        auto folder = settle_glib_home();
        if (!folder.ok() || !folder->has_value()) std::_Exit(2);
        const std::string home = (*folder)->string();
        if (std::string(g_get_home_dir()) != home) std::_Exit(3);
        if (std::string(g_get_user_cache_dir()).rfind(home, 0) != 0) std::_Exit(4);
        if (std::string(g_get_user_data_dir()).rfind(home, 0) != 0) std::_Exit(5);
        if (std::string(std::getenv("HOME")) != file.string()) std::_Exit(6);
        if (!std::filesystem::is_directory(**folder)) std::_Exit(7);
        std::filesystem::remove_all(**folder);
        std::_Exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace fc::platform
