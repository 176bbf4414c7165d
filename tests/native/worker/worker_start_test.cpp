// Starting the worker: interpreter, folder, environment, error log,
// generations and the failures of a start.
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "worker_support.h"

namespace fc::worker {
namespace {

using namespace fc::testing::worker_support;

// Prints what it was started with, writes a line to its standard error, then
// echoes its input until it ends.
const char* const kReporter = R"sh(printf 'ready %s|%s|%s\n' "$*" "$(pwd)" "$PYTHONDONTWRITEBYTECODE"
echo "to the log" >&2
exec cat)sh";

// Builds the exact line the reporter script prints: arguments, working folder and
// PYTHONDONTWRITEBYTECODE, parted by bars. For `-m tfworker` it is `ready -m
// tfworker|<resources>/worker|1`, so one comparison checks all three.
std::string ready_line(const std::string& args, const Scratch& s) {
  return "ready " + args + "|" + (s.resources / "worker").string() + "|1";
}

TEST(WorkerStart, RunsTfdPythonInTheWorkerFolderWithTheAddedEnvironment) {
  Scratch s;
  auto env = s.env(s.script("py", kReporter));
  env.set("PYTHONDONTWRITEBYTECODE", "0");                        // replaced, not kept
  write_script(s.resources / "python/bin/python3.13", "exit 9");  // not considered
  Bridge b(s.resources, options_with(env));
  ASSERT_TRUE(b.start().ok());
  EXPECT_TRUE(b.worker->alive());
  EXPECT_EQ(b.generation(), 1u);
  // The counter holds the number the next start will take, one past the running worker's.
  EXPECT_EQ(b.worker->core().next_generation.load(), 2u);
  ASSERT_TRUE(b.wait_message(ready_line("-m tfworker", s))) << ::testing::PrintToString(b.messages());
  // Polled, because the script writes to standard error only after its ready line, so the message
  // can arrive before the log has its text.
  EXPECT_TRUE(wait_until([&] { return read_file(s.data_root / "logs/worker-stderr.log") == "to the log\n"; }));
}

// With TFD_PYTHON unset, the interpreter inside the resource folder is used. Python's `-E` ignores
// PYTHON* variables, `-s` leaves out the user's site folder and `-B` writes no bytecode; the
// variable is still set to 1 in the environment.
TEST(WorkerStart, RunsTheBundledInterpreterWithItsIsolationFlags) {
  Scratch s;
  write_script(s.resources / "python/bin/python3.13", kReporter);
  Bridge b(s.resources, options_with(s.env({})));
  ASSERT_TRUE(b.start().ok());
  ASSERT_TRUE(b.wait_message(ready_line("-E -s -B -m tfworker", s))) << ::testing::PrintToString(b.messages());
}

TEST(WorkerStart, FallsBackToTheFirstSystemInterpreterPresent) {
  Scratch s;
  const auto system_py = s.script("usr-bin-python3", kReporter);
  auto options = options_with(s.env({}));
  // The first path does not exist and must be passed over, not reported. A system interpreter gets
  // the same plain arguments as TFD_PYTHON, without the isolation flags.
  options.system_pythons = {(s.bin / "missing").string(), system_py.string()};
  Bridge b(s.resources, std::move(options));
  ASSERT_TRUE(b.start().ok());
  ASSERT_TRUE(b.wait_message(ready_line("-m tfworker", s))) << ::testing::PrintToString(b.messages());
}

TEST(WorkerStart, WorkerGetsNoDescriptorOfTheProgram) {
  Scratch s;
  const int leaky = ::open("/dev/null", O_RDONLY);  // deliberately without close-on-exec
  // At 3 or above it is not a standard stream, so if the worker inherited it, it would show up as
  // an extra entry in the listing.
  ASSERT_GE(leaky, 3);
  Bridge b(s.resources, options_with(s.env(s.script("py", "exec ls /proc/self/fd"))));
  ASSERT_TRUE(b.start().ok());
  // The exit event comes after the last message, so the list below is complete.
  ASSERT_TRUE(b.wait_exit());
  ::close(leaky);
  // 0 to 2, and the folder ls itself reads.
  EXPECT_EQ(b.messages(), (std::vector<std::string>{"0", "1", "2", "3"}));
}

TEST(WorkerStart, FailuresLeaveNothingBehind) {
  Scratch s;
  const auto reporter = s.script("py", kReporter);
  const auto plain_file = s.bin / "not-executable";
  { std::ofstream(plain_file) << "#!/bin/sh\n"; }
  struct Case {
    const char* name;
    // Changes the environment, resource folder and system interpreters in place, before the bridge
    // is built from them.
    std::function<void(Environment&, fs::path& resources, std::vector<std::string>& system)> setup;
    std::string message;
  } cases[] = {
      {"empty TFD_PYTHON", [](Environment& e, fs::path&, auto&) { e.set("TFD_PYTHON", ""); },
       "cannot start worker (): No such file or directory (os error 2)"},
      {"missing program", [&](Environment& e, fs::path&, auto&) { e.set("TFD_PYTHON", (s.bin / "nope").string()); },
       "cannot start worker (" + (s.bin / "nope").string() + "): No such file or directory (os error 2)"},
      {"program not executable", [&](Environment& e, fs::path&, auto&) { e.set("TFD_PYTHON", plain_file.string()); },
       "cannot start worker (" + plain_file.string() + "): Permission denied (os error 13)"},
      {"path not UTF-8",
       [](Environment& e, fs::path&, auto&) {
         // The literal is split because a hex escape takes every hex digit that follows, and `b`
         // is one. The message shows the invalid byte as U+FFFD, the bytes EF BF BD.
         e.set("TFD_PYTHON",
               "/nonexistent/a\xFF"
               "b");
       },
       "cannot start worker (/nonexistent/a\xEF\xBF\xBD"
       "b): No such file or directory (os error 2)"},
      {"no worker folder",
       [&](Environment& e, fs::path& r, auto&) {
         // The interpreter itself is fine; the folder the worker should run in is missing. The
         // system error is the same as for a missing program, and the message still names the
         // interpreter.
         e.set("TFD_PYTHON", reporter.string());
         r = s.dir.path() / "elsewhere";
         fs::create_directories(r);
       },
       "cannot start worker (" + reporter.string() + "): No such file or directory (os error 2)"},
      {"no interpreter",
       [](Environment& e, fs::path&, auto& sys) {
         e.unset("TFD_PYTHON");
         sys = {"/nonexistent/py"};
       },
       "no python3 found (set TFD_PYTHON)"},
      {"no resource folder", [](Environment&, fs::path& r, auto&) { r.clear(); },
       "resource dir: the resource folder is unknown"},
  };
  // Counted after the scripts are written and before the first bridge, so a difference at the end
  // comes from the failed starts.
  const std::size_t fds_before = open_fd_count();
  const std::size_t threads_before = thread_count();
  for (auto& c : cases) {
    Environment env = s.env({});
    fs::path resources = s.resources;
    std::vector<std::string> system;
    c.setup(env, resources, system);
    auto options = options_with(env);
    options.system_pythons = system;
    Bridge b(resources, std::move(options));
    const Status got = b.start();
    ASSERT_FALSE(got.ok()) << c.name;
    EXPECT_EQ(got.error(), c.message) << c.name;
    EXPECT_FALSE(b.worker->alive()) << c.name;
    // A failed start must not use up a generation number.
    EXPECT_EQ(b.worker->core().next_generation.load(), 1u) << c.name;
  }
  EXPECT_TRUE(no_children());
  // Each bridge is destroyed at the end of its loop pass, so this count also covers its clean-up.
  EXPECT_LE(open_fd_count(), fds_before);
  EXPECT_LE(thread_count(), threads_before);  // earlier tests' threads may still be ending
}

TEST(WorkerStart, StartingWhileRunningChangesNothing) {
  Scratch s;
  Bridge b(s.resources, options_with(s.env(s.script("py", kReporter))));
  ASSERT_TRUE(b.start().ok());
  const auto pid = b.pid();
  ASSERT_TRUE(b.start().ok());
  // The same pid and an unmoved counter show that the second start succeeded without launching a
  // process or taking a number.
  EXPECT_EQ(b.pid(), pid);
  EXPECT_EQ(b.generation(), 1u);
  EXPECT_EQ(b.worker->core().next_generation.load(), 2u);
}

TEST(WorkerStart, GenerationsGrowAndFailedStartsUseNone) {
  Scratch s;
  auto env = std::make_shared<Environment>(s.env(s.script("py", kReporter)));
  auto options = options_with({});
  options.environment = [env] { return *env; };
  Bridge b(s.resources, std::move(options));
  ASSERT_TRUE(b.start().ok());
  EXPECT_EQ(b.generation(), 1u);
  b.worker->stop();

  // Kept so that the working path can be put back after the failure.
  const auto good = env->get("TFD_PYTHON");
  // An empty value still counts as set: it makes the start fail instead of falling back to another
  // interpreter.
  env->set("TFD_PYTHON", "");
  EXPECT_FALSE(b.start().ok());
  EXPECT_EQ(b.worker->core().next_generation.load(), 2u);

  env->set("TFD_PYTHON", *good);
  ASSERT_TRUE(b.start().ok());
  // The stopped worker had 1 and the failed start took none, so this one gets 2.
  EXPECT_EQ(b.generation(), 2u);
  b.worker->stop();
  ASSERT_TRUE(b.start().ok());
  EXPECT_EQ(b.generation(), 3u);
}

TEST(WorkerStart, UnusableLogFolderStillStartsTheWorker) {
  Scratch s;
  auto env = s.env(s.script("py", kReporter));
  { std::ofstream(s.dir.path() / "a-file") << "x"; }
  // The data root is a regular file, so no log folder can be made below it. That may cost the
  // error log, but not the worker.
  env.set("TFD_DATA_ROOT", (s.dir.path() / "a-file").string());
  Bridge b(s.resources, options_with(env));
  ASSERT_TRUE(b.start().ok());
  EXPECT_TRUE(b.wait_message(ready_line("-m tfworker", s)));
}

TEST(WorkerStart, LegacyFolderMakesTheWorkerShareStandardError) {
  Scratch s;
  auto env = s.env(s.script("py", kReporter));
  // Without this variable the data folder is looked for under HOME, which is pointed into the
  // scratch folder to keep the real one out of the test.
  env.unset("TFD_DATA_ROOT");
  const fs::path home = s.dir.path() / "home";
  env.set("HOME", home.string());
  fs::create_directories(home / "Library/Application Support/com.vemba.tallyforge-desktop");
  Bridge b(s.resources, options_with(env));
  ASSERT_TRUE(b.start().ok());
  EXPECT_TRUE(b.wait_message(ready_line("-m tfworker", s)));
  // With only the older folder present, a start must not create the newer one as a side effect.
  EXPECT_FALSE(fs::exists(home / "Library/Application Support/app.qelmor.feltcompass"));
  // Needed before the second start, which would change nothing while a worker runs.
  b.worker->stop();

  fs::create_directories(home / "Library/Application Support/app.qelmor.feltcompass");
  ASSERT_TRUE(b.start().ok());
  const fs::path log = home / "Library/Application Support/app.qelmor.feltcompass/logs/worker-stderr.log";
  // The folder is chosen anew at each start, so the log appears now. It holds exactly one line, so
  // nothing from the first worker went there.
  EXPECT_TRUE(wait_until([&] { return read_file(log) == "to the log\n"; }));
}

}  // namespace
}  // namespace fc::worker
