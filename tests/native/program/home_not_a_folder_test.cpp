// The built program, started with HOME naming a plain file: the web view's
// sandbox must still start, the page must load and reach the worker, and the
// program must end normally when asked. Needs a display (the test command
// provides one); skipped without.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/temp_dir.h"

extern char** environ;

namespace fc::testing {
namespace {

using namespace std::chrono_literals;

std::string read_all(const std::filesystem::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(ProgramStart, HomeThatIsAFileKeepsTheProgramRunning) {
  if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no display";
  TempDir dir("fc-home-file");
  const auto home = dir.path() / "home";
  { std::ofstream(home) << "not a folder\n"; }
  // A worker that writes down every request line it gets.
  const auto lines = dir.path() / "lines.txt";
  const auto worker = dir.path() / "worker.sh";
  {
    std::ofstream out(worker);
    out << "#!/bin/sh\nwhile IFS= read -r line; do printf '%s\\n' \"$line\" >> '" << lines.string() << "'; done\n";
  }
  std::filesystem::permissions(worker, std::filesystem::perms::owner_all);

  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry(*e);
    for (const char* drop : {"HOME=", "TFD_DATA_ROOT=", "TFD_PYTHON=", "XDG_CACHE_HOME=", "XDG_DATA_HOME=",
                             "XDG_CONFIG_HOME=", "XDG_STATE_HOME="})
      if (entry.rfind(drop, 0) == 0) goto skip;
    env.push_back(entry);
  skip:;
  }
  env.push_back("HOME=" + home.string());
  env.push_back("TFD_PYTHON=" + worker.string());
  env.push_back("NO_AT_BRIDGE=1");
  std::vector<char*> envp;
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);

  const std::string program = std::string(FC_TEST_STAGE_DIR) + "/bin/feltcompass";
  char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
  pid_t pid = -1;
  ASSERT_EQ(posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, envp.data()), 0);

  // Wait until the page has loaded and sent the worker a request, or the
  // program has ended. The limit only stops a hung run.
  int status = 0;
  bool ended = false;
  const auto limit = std::chrono::steady_clock::now() + 180s;
  while (std::chrono::steady_clock::now() < limit) {
    if (::waitpid(pid, &status, WNOHANG) == pid) {
      ended = true;
      break;
    }
    if (read_all(lines).find("\"method\"") != std::string::npos) break;
    std::this_thread::sleep_for(50ms);
  }
  if (!ended) {
    EXPECT_NE(read_all(lines).find("\"method\""), std::string::npos) << "the page never reached the worker";
    ::kill(pid, SIGTERM);
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
  } else {
    ADD_FAILURE() << "the program ended early: "
                  << (WIFEXITED(status) ? "exit status " + std::to_string(WEXITSTATUS(status))
                                        : "signal " + std::to_string(WTERMSIG(status)));
  }
}

}  // namespace
}  // namespace fc::testing
