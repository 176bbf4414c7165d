// The output reader against scripted workers: lines, odd bytes, and the end
// of the output with its exit event.
#include <gtest/gtest.h>

#include "worker_support.h"

namespace fc::worker {
namespace {

using namespace fc::testing::worker_support;

struct ReaderCase {
  const char* name;
  std::string script;
  std::vector<std::string> messages;
  nlohmann::json exit;
};

TEST(WorkerOutput, LinesBecomeMessagesAndTheEndBecomesOneExitEvent) {
  const ReaderCase cases[] = {
      {"odd lines and exit status 3",
       R"(printf 'abc\r\n\r\n\n\n\342\202\254 ok\na\rb\n\377x\n'
printf 'tail\r\r\n'
exit 3)",
       {"abc", "\xE2\x82\xAC ok", "a\rb", kFffd + "x", "tail"},
       3},
      {"last line without a line feed", "printf 'one\\nlast'", {"one", "last"}, 0},
      {"a line of 100,000 bytes",
       "head -c 100000 /dev/zero | tr '\\0' y; echo; echo after",
       {std::string(100000, 'y'), "after"},
       0},
      {"death by signal in the middle of a line",
       "printf 'whole\\npartial'; kill -9 $$",
       {"whole", "partial"},
       nullptr},
      {"no output at all", "exit 255", {}, 255},
  };
  for (const auto& c : cases) {
    Scratch s;
    Bridge b(s.resources, options_with(s.env(s.script("py", c.script))));
    ASSERT_TRUE(b.start().ok()) << c.name;
    ASSERT_TRUE(b.wait_exit()) << c.name;
    ASSERT_TRUE(b.readers_done()) << c.name;
    const auto events = b.app->events();
    ASSERT_FALSE(events.empty()) << c.name;
    EXPECT_EQ(events.back().name, "worker://exit") << c.name << ": the exit event comes last";
    EXPECT_EQ(b.exits(), std::vector<nlohmann::json>{c.exit}) << c.name;
    EXPECT_EQ(b.messages(), c.messages) << c.name;
    EXPECT_FALSE(b.worker->alive()) << c.name;
  }
  EXPECT_TRUE(no_children());
}

TEST(WorkerOutput, OutputClosedWhileRunningIsKilledAfterTheGrace) {
  Scratch s;
  Bridge b(s.resources, options_with(s.env(s.script("py", "echo bye; exec >&-; exec sleep 30"))));
  const auto t0 = std::chrono::steady_clock::now();
  ASSERT_TRUE(b.start().ok());
  ASSERT_TRUE(b.wait_exit(60s));
  // It waited the grace, then killed the worker long before its own end.
  EXPECT_GE(std::chrono::steady_clock::now() - t0, 1900ms);
  EXPECT_EQ(b.exits(), std::vector<nlohmann::json>{nullptr});
  EXPECT_EQ(b.messages(), std::vector<std::string>{"bye"});
  EXPECT_FALSE(b.worker->alive());
  ASSERT_TRUE(b.readers_done());
  EXPECT_TRUE(no_children());
}

TEST(WorkerOutput, AWorkerThatEndedCountsAsAliveUntilItsReaderTakesIt) {
  Scratch s;
  const auto flag = s.dir.path() / "go";
  Bridge b(s.resources,
           options_with(s.env(s.script("py", "while [ ! -e '" + flag.string() + "' ]; do sleep 0.02; done; exit 4"))));
  ASSERT_TRUE(b.start().ok());
  {
    // The reader cannot take the record while the lock is held here.
    auto running = b.worker->core().running.lock();
    { std::ofstream(flag) << "x"; }
    const pid_t pid = (*running)->pid;
    // Wait until the process has ended (without reaping it).
    ASSERT_TRUE(wait_until([&] {
      siginfo_t info{};
      return ::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid;
    }));
    EXPECT_TRUE(running->has_value()) << "still recorded, so worker_alive answers true";
  }
  ASSERT_TRUE(b.wait_exit());
  EXPECT_FALSE(b.worker->alive());
  EXPECT_EQ(b.exits(), std::vector<nlohmann::json>{4});
}

TEST(WorkerOutput, MessagesOfAStoppedWorkerStillArriveWithoutAnExitEvent) {
  Scratch s;
  // Answers the end of its input with a farewell line, then ends.
  Bridge b(s.resources, options_with(s.env(s.script("py", "echo ready; cat >/dev/null; echo farewell; exit 2"))));
  ASSERT_TRUE(b.start().ok());
  ASSERT_TRUE(b.wait_message("ready"));
  b.worker->stop();
  ASSERT_TRUE(b.readers_done());
  EXPECT_EQ(b.messages(), (std::vector<std::string>{"ready", "farewell"}));
  EXPECT_TRUE(b.exits().empty());
}

TEST(WorkerOutput, AProcessLeftBehindHoldingTheOutputDoesNotKeepTheReaderWaiting) {
  Scratch s;
  // Each leaves a background process that holds the output pipe for 60 s.
  Bridge ends(s.resources, options_with(s.env(s.script("ends", "sleep 60 & echo hi; exit 6"))));
  Bridge stopped(s.resources, options_with(s.env(s.script("stopped", "sleep 60 & echo hi; exec cat"))));
  const auto t0 = std::chrono::steady_clock::now();
  ASSERT_TRUE(ends.start().ok());
  ASSERT_TRUE(stopped.start().ok());
  ASSERT_TRUE(stopped.wait_message("hi"));
  stopped.worker->stop();

  // Well before the holders let go.
  ASSERT_TRUE(ends.wait_exit(40s));
  EXPECT_EQ(ends.exits(), std::vector<nlohmann::json>{6});
  EXPECT_EQ(ends.messages(), std::vector<std::string>{"hi"});
  EXPECT_TRUE(ends.readers_done(40s));
  EXPECT_TRUE(stopped.readers_done(40s));
  EXPECT_TRUE(stopped.exits().empty());
  EXPECT_LT(std::chrono::steady_clock::now() - t0, 40s);
}

}  // namespace
}  // namespace fc::worker
