/*
 * Checks how a worker launch is worked out from an environment: which Python is run with which
 * arguments, and where its standard error is logged. The tests pass in their own list of entries
 * and their own folders, so the expected results do not hang on the machine's settings. The
 * fixtures only name paths in a temporary folder; each test creates the ones it needs, and the
 * rest stand for missing files. The log tests use the folder rule first and then open real files.
 */
#include "worker/launch.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "worker_support.h"

namespace fc::worker {
namespace {

using fc::testing::worker_support::TempDir;
using fc::testing::worker_support::write_script;
namespace fs = std::filesystem;

Environment env_of(std::vector<std::string> entries) { return Environment(std::move(entries)); }

TEST(Environment, ReadsSetsAndUnsets) {
  // The name A appears twice to show that get returns the first entry.
  Environment env = env_of({"A=1", "B=", "A=2"});
  EXPECT_EQ(env.get("A"), "1");
  // Set but empty gives an empty text, unlike C below, which is absent and gives no value.
  EXPECT_EQ(env.get("B"), "");
  EXPECT_FALSE(env.get("C"));
  EXPECT_FALSE(env.get("A="));
  // Setting replaces every entry of that name with one at the end, so both old values of A go and
  // B comes first.
  env.set("A", "3");
  EXPECT_EQ(env.entries(), (std::vector<std::string>{"B=", "A=3"}));
  env.unset("B");
  EXPECT_EQ(env.entries(), (std::vector<std::string>{"A=3"}));
}

// Paths for the choice of interpreter. The members are initialized in the order they are declared,
// so tmp must stay ahead of the paths built from it.
class InterpreterRule : public ::testing::Test {
 protected:
  TempDir tmp;
  fs::path resources = tmp.path() / "res";
  fs::path bundled = resources / "python/bin/python3.13";
  fs::path sys1 = tmp.path() / "sys1/python3";
  fs::path sys2 = tmp.path() / "sys2/python3";
  // Stands in for the real system paths, in order of preference, so that a Python installed on the
  // machine cannot change a result.
  std::vector<std::string> system() const { return {sys1.string(), sys2.string()}; }
  // The arguments expected for an interpreter that is not the bundled one.
  const std::vector<std::string> kOther = {"-m", "tfworker"};
  // The bundled interpreter also gets -E to ignore PYTHON* variables, -s to leave out the user's
  // site folder and -B to write no bytecode files.
  const std::vector<std::string> kBundled = {"-E", "-s", "-B", "-m", "tfworker"};
};

// The test does not create /opt/py, yet the value is expected back unchanged and with the plain
// arguments.
TEST_F(InterpreterRule, TfdPythonWinsEvenOverTheBundledInterpreter) {
  write_script(bundled, "exit 0");
  write_script(sys1, "exit 0");
  auto got = choose_interpreter(env_of({"TFD_PYTHON=/opt/py"}), resources, system());
  ASSERT_TRUE(got.ok());
  EXPECT_EQ(got->program, "/opt/py");
  EXPECT_EQ(got->args, kOther);
}

// A variable that is set but empty still counts as set: the program is the empty text, and the
// bundled script is not used as a fallback.
TEST_F(InterpreterRule, EmptyTfdPythonIsTakenAsGiven) {
  write_script(bundled, "exit 0");
  auto got = choose_interpreter(env_of({"TFD_PYTHON="}), resources, system());
  ASSERT_TRUE(got.ok());
  EXPECT_EQ(got->program, "");
  EXPECT_EQ(got->args, kOther);
}

TEST_F(InterpreterRule, BundledInterpreterWhenNoTfdPython) {
  write_script(bundled, "exit 0");
  write_script(sys1, "exit 0");
  auto got = choose_interpreter(env_of({"HOME=/h"}), resources, system());
  ASSERT_TRUE(got.ok());
  EXPECT_EQ(got->program, bundled.string());
  EXPECT_EQ(got->args, kBundled);
}

// The path of the link itself is returned, not the path of its target.
TEST_F(InterpreterRule, BundledInterpreterThroughASymbolicLink) {
  write_script(tmp.path() / "real/python", "exit 0");
  fs::create_directories(bundled.parent_path());
  fs::create_symlink(tmp.path() / "real/python", bundled);
  auto got = choose_interpreter(env_of({}), resources, system());
  ASSERT_TRUE(got.ok());
  EXPECT_EQ(got->program, bundled.string());
}

// The two kinds of path have different rules: a folder in the bundled place is passed over, while
// a folder in a system place is accepted.
TEST_F(InterpreterRule, BundledFolderIsNoInterpreter) {
  fs::create_directories(bundled);
  fs::create_directories(sys2);  // any kind of entry counts for a system path
  auto got = choose_interpreter(env_of({}), resources, system());
  ASSERT_TRUE(got.ok());
  EXPECT_EQ(got->program, sys2.string());
  EXPECT_EQ(got->args, kOther);
}

TEST_F(InterpreterRule, SystemInterpretersInOrderSkippingDanglingLinks) {
  fs::create_directories(sys1.parent_path());
  // The entry exists but its target does not, so the search must go on to sys2.
  fs::create_symlink(tmp.path() / "nowhere", sys1);
  write_script(sys2, "exit 0");
  auto got = choose_interpreter(env_of({}), resources, system());
  ASSERT_TRUE(got.ok());
  EXPECT_EQ(got->program, sys2.string());

  // With a working script in place of the link, sys1 wins although sys2 is still there.
  fs::remove(sys1);
  write_script(sys1, "exit 0");
  got = choose_interpreter(env_of({}), resources, system());
  ASSERT_TRUE(got.ok());
  EXPECT_EQ(got->program, sys1.string());
}

TEST_F(InterpreterRule, NothingFound) {
  auto got = choose_interpreter(env_of({}), resources, system());
  ASSERT_FALSE(got.ok());
  EXPECT_EQ(got.error(), "no python3 found (set TFD_PYTHON)");
}

TEST_F(InterpreterRule, TheProductListsTheThreeSystemInterpreters) {
  EXPECT_EQ(default_system_pythons(),
            (std::vector<std::string>{"/opt/homebrew/bin/python3", "/usr/local/bin/python3", "/usr/bin/python3"}));
  // Options left at their defaults must search the same list.
  EXPECT_TRUE(WorkerOptions{}.system_pythons == default_system_pythons());
}

// None of these folders exists when a test starts, which matters because the log rule depends on
// what is on disk.
class WorkerLog : public ::testing::Test {
 protected:
  TempDir tmp;
  fs::path home = tmp.path() / "home";
  fs::path support = home / "Library/Application Support";
  fs::path current = support / "app.qelmor.feltcompass";
};

// An empty TFD_DATA_ROOT counts as unset, unlike an empty TFD_PYTHON. With no usable variable
// there is no folder at all, given as nullopt.
TEST_F(WorkerLog, FolderRule) {
  const auto data_root = (tmp.path() / "root").string();
  struct Case {
    const char* name;
    std::vector<std::string> env;
    std::optional<fs::path> folder;
  } cases[] = {
      {"TFD_DATA_ROOT", {"TFD_DATA_ROOT=" + data_root, "HOME=" + home.string()}, fs::path(data_root) / "logs"},
      {"empty TFD_DATA_ROOT falls back to HOME", {"TFD_DATA_ROOT=", "HOME=" + home.string()}, current / "logs"},
      {"HOME only", {"HOME=" + home.string()}, current / "logs"},
      {"neither", {}, std::nullopt},
      {"empty TFD_DATA_ROOT, no HOME", {"TFD_DATA_ROOT="}, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(worker_log_folder(env_of(c.env)), c.folder) << c.name;
}

// While only a legacy folder exists, no log folder is given, the log does not open, and the
// current folder must not appear as a side effect.
TEST_F(WorkerLog, LegacyFolderStandsInForAMissingCurrentOne) {
  const Environment env = env_of({"HOME=" + home.string()});
  for (const char* legacy : {"com.vemba.feltcompass", "com.vemba.tallyforge-desktop"}) {
    fs::create_directories(support / legacy);
    EXPECT_EQ(worker_log_folder(env), std::nullopt) << legacy;
    EXPECT_FALSE(open_worker_log(env).valid()) << legacy;
    EXPECT_FALSE(fs::exists(current)) << "no folder may be created";
    // Removed so that the next round tests its own name alone.
    fs::remove_all(support / legacy);
  }
  // A legacy name that is a file is no legacy folder.
  { std::ofstream(support / "com.vemba.feltcompass") << "x"; }
  EXPECT_EQ(worker_log_folder(env), current / "logs");
  fs::remove(support / "com.vemba.feltcompass");

  // Once the current folder exists, it is used even beside a legacy one.
  fs::create_directories(support / "com.vemba.tallyforge-desktop");
  fs::create_directories(current);
  EXPECT_EQ(worker_log_folder(env), current / "logs");
  // Opening also creates the logs folder and the file, which the next check looks for.
  EXPECT_TRUE(open_worker_log(env).valid());
  EXPECT_TRUE(fs::is_regular_file(current / "logs/worker-stderr.log"));
}

// Neither the data root nor its parents exist, so the first open has to create the whole chain.
TEST_F(WorkerLog, OpensForAppendingAndCreatesWhatIsMissing) {
  const fs::path root = tmp.path() / "a/b/root";
  const Environment env = env_of({"TFD_DATA_ROOT=" + root.string()});
  const fs::path file = root / "logs/worker-stderr.log";
  {
    UniqueFd fd = open_worker_log(env);
    ASSERT_TRUE(fd.valid());
    EXPECT_EQ(::write(fd.get(), "one\n", 4), 4);
    // The descriptor must close on exec, so that a program started later does not inherit it by
    // accident.
    EXPECT_NE(::fcntl(fd.get(), F_GETFD) & FD_CLOEXEC, 0);
  }
  {
    UniqueFd fd = open_worker_log(env);
    ASSERT_TRUE(fd.valid());
    EXPECT_EQ(::write(fd.get(), "two\n", 4), 4);
  }
  // Both lines remain only if the second open appends; truncating would leave just the second.
  EXPECT_EQ(fc::testing::worker_support::read_file(file), "one\ntwo\n");
}

TEST_F(WorkerLog, UnusableDataRootSharesStandardError) {
  { std::ofstream(tmp.path() / "file") << "x"; }
  // The data root is a regular file, so no logs folder can be made below it.
  EXPECT_FALSE(open_worker_log(env_of({"TFD_DATA_ROOT=" + (tmp.path() / "file").string()})).valid());
  fs::create_directories(tmp.path() / "r/logs/worker-stderr.log");  // the log name is a folder
  EXPECT_FALSE(open_worker_log(env_of({"TFD_DATA_ROOT=" + (tmp.path() / "r").string()})).valid());
}

}  // namespace
}  // namespace fc::worker
