/*
 * Runs open_privacy_settings against a throwaway shell script in place of the URL opener, so a
 * test sees both the returned status and the arguments the script was given. Each table row builds
 * its own script, makes the call and then looks for the script's record, which exists only if the
 * script ran. Separate tests cover an opener path that does not exist and the answer of
 * request_accessibility.
 */
#include "lib/permission_commands.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

namespace fc::lib {
namespace {

namespace fs = std::filesystem;

// A stand-in for the URL opener: records its argument, then ends as told.
struct FakeOpener {
  explicit FakeOpener(const std::string& ending) {
    // The process id keeps parallel test runs apart, and the counter keeps the openers of one run
    // apart, so no row finds the record of an earlier one.
    dir = fs::temp_directory_path() / ("fc-opener-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    fs::create_directories(dir);
    program = (dir / "open").string();
    // The arguments are written before the ending runs, so a script that exits with 1 or kills its
    // own shell still leaves the URL to check. The temporary stream closes at the end of this
    // statement, which matters because Linux refuses to execute a file that is still open for
    // writing.
    std::ofstream(program) << "#!/bin/sh\nprintf '%s' \"$*\" > '" << (dir / "args").string() << "'\n" << ending << "\n";
    fs::permissions(program, fs::perms::owner_all);
  }
  ~FakeOpener() { fs::remove_all(dir); }
  std::string args() const {
    std::ifstream in(dir / "args");
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  bool ran() const { return fs::exists(dir / "args"); }

  static inline int counter = 0;
  fs::path dir;
  std::string program;
};

TEST(OpenPrivacySettings, PanesAndEndings) {
  struct Case {
    const char* pane;
    const char* ending;
    const char* answer;  // null: success
    const char* url;     // opened URL, null: nothing run
  };
  const char* automation = "x-apple.systempreferences:com.apple.preference.security?Privacy_Automation";
  const char* accessibility = "x-apple.systempreferences:com.apple.preference.security?Privacy_Accessibility";
  // Pane names must match exactly: a capital letter or a trailing space is enough for a refusal,
  // and then the opener must not run at all.
  const Case cases[] = {
      {"automation", "exit 0", nullptr, automation},
      {"accessibility", "exit 0", nullptr, accessibility},
      {"automation", "exit 1", "open settings failed", automation},
      {"accessibility", "kill -KILL $$", "open settings failed", accessibility},
      {"Automation", "exit 0", "unknown settings pane", nullptr},
      {"automation ", "exit 0", "unknown settings pane", nullptr},
      {"", "exit 0", "unknown settings pane", nullptr},
  };
  for (const auto& c : cases) {
    FakeOpener opener(c.ending);
    auto status = open_privacy_settings(c.pane, opener.program);
    if (c.answer) {
      ASSERT_FALSE(status.ok()) << c.pane << " " << c.ending;
      EXPECT_EQ(status.error(), c.answer);
    } else {
      EXPECT_TRUE(status.ok()) << c.pane;
    }
    if (c.url) {
      EXPECT_EQ(opener.args(), c.url);
    } else {
      EXPECT_FALSE(opener.ran()) << c.pane;
    }
  }
}

TEST(OpenPrivacySettings, OpenerThatCannotStart) {
  auto status = open_privacy_settings("automation", "/nonexistent/open");
  ASSERT_FALSE(status.ok());
  EXPECT_EQ(status.error(), "open settings failed: No such file or directory (os error 2)");
}

TEST(RequestAccessibility, TrustedOnThisSystem) { EXPECT_TRUE(request_accessibility()); }

}  // namespace
}  // namespace fc::lib
