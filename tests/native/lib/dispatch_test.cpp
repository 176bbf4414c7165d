/*
 * Checks how a command name sent by the page finds its row, where its body runs, and that the
 * caller gets one answer even when the body throws. An Invocation carries name, arguments, app and
 * responder into dispatch_command, which returns false for a name it does not have and otherwise
 * sees to the answer; an AnswerBox catches that answer, possibly from another thread, so tests
 * wait on it before reading. The runtime and the router are then driven on their own with throwing
 * functions.
 */
#include "lib/dispatch.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>

#include "config/generated_context.h"
#include "shell/ipc.h"
#include "support/fake_app.h"

namespace fc::lib {
namespace {

// Every name the page may send; rows join as their commands land.
const std::set<std::string> kAllNames = {"worker_request",
                                         "worker_stop",
                                         "worker_alive",
                                         "worker_restart",
                                         "request_accessibility",
                                         "open_privacy_settings",
                                         "cloud_sign_in",
                                         "cloud_sign_in_cancel",
                                         "cloud_status",
                                         "cloud_me",
                                         "cloud_sign_out",
                                         "cloud_auth_config",
                                         "cloud_ping",
                                         "cloud_send_events",
                                         "cloud_backup_upload",
                                         "cloud_backup_manifest",
                                         "cloud_backup_download",
                                         "cloud_backup_delete",
                                         "cloud_notes_request",
                                         "cloud_notes_requests",
                                         "cloud_notes_download",
                                         "cloud_notes_cancel"};

TEST(Dispatcher, TableNamesAreDistinctAndKnown) {
  std::set<std::string> seen;
  for (const auto& row : command_table()) {
    EXPECT_TRUE(kAllNames.count(std::string(row.name))) << row.name;
    // insert reports false for a name already in the set, which is how a row listed twice is
    // caught.
    EXPECT_TRUE(seen.insert(std::string(row.name)).second) << row.name;
    // Running in place is reserved for cancelling a sign-in; a new row with that mode fails here
    // until this line is changed as well.
    EXPECT_EQ(row.mode == RunMode::InPlace, row.name == "cloud_sign_in_cancel") << row.name;
  }
  EXPECT_TRUE(seen.count("request_accessibility"));
  EXPECT_TRUE(seen.count("open_privacy_settings"));
}

TEST(Dispatcher, OtherNamesAreLeftToTheShell) {
  auto app = std::make_shared<testing::FakeApp>();
  // Names match exactly: a capital, a trailing space or a mere prefix is a miss.
  for (const char* name :
       {"Request_accessibility", "request_accessibility ", "REQUEST_ACCESSIBILITY", "", "nope", "request"}) {
    testing::AnswerBox box;
    shell::Invocation inv{name, nlohmann::json::object(), app, box.responder()};
    EXPECT_FALSE(dispatch_command(inv)) << name;
    // After a miss the invocation must be intact and its responder unused, because the shell goes
    // on to answer the same call.
    EXPECT_EQ(inv.name, name);
    EXPECT_FALSE(box.answered());
  }
}

TEST(Dispatcher, TaskCommandsRunOffTheCallingThreadAndAnswerOnce) {
  auto app = std::make_shared<testing::FakeApp>();
  testing::AnswerBox box;
  shell::Invocation inv{"request_accessibility", nlohmann::json::object(), app, box.responder()};
  ASSERT_TRUE(dispatch_command(inv));
  ASSERT_TRUE(box.wait());
  EXPECT_TRUE(box.ok());
  EXPECT_EQ(box.value(), true);
}

TEST(Dispatcher, ArgumentErrorsAnswerWithTheShellsText) {
  auto app = std::make_shared<testing::FakeApp>();
  struct Case {
    nlohmann::json args;
    std::string answer;
  };
  // The first two rows fail while the arguments are read. The third passes that stage, its extra
  // key ignored, and is refused by the command body with a text of its own. All three return true
  // from dispatch_command, since that result tells whether the name was found, not whether the
  // command succeeded.
  const Case cases[] = {
      {nlohmann::json::object(),
       "invalid args `pane` for command `open_privacy_settings`: command open_privacy_settings missing required key "
       "pane"},
      {{{"pane", 1}},
       "invalid args `pane` for command `open_privacy_settings`: invalid type: integer, expected a string"},
      {{{"pane", "Automation"}, {"extra", true}}, "unknown settings pane"},
  };
  for (const auto& c : cases) {
    testing::AnswerBox box;
    shell::Invocation inv{"open_privacy_settings", c.args, app, box.responder()};
    ASSERT_TRUE(dispatch_command(inv));
    ASSERT_TRUE(box.wait());
    EXPECT_FALSE(box.ok());
    EXPECT_EQ(box.value(), c.answer);
  }
}

TEST(Runtime, AWaitingTaskNeverHoldsUpAnother) {
  shell::Runtime runtime;
  std::mutex m;
  std::condition_variable cv;
  bool second_ran = false;
  bool first_done = false;
  runtime.spawn([&] {
    std::unique_lock lock(m);
    // This task can finish early only if the second runs while it waits. With tasks run one after
    // another it would time out and still set first_done, so the check of second_ran at the end is
    // what tells the two apart.
    cv.wait_for(lock, std::chrono::seconds(10), [&] { return second_ran; });
    first_done = true;
    cv.notify_all();
  });
  runtime.spawn([&] {
    std::lock_guard lock(m);
    second_ran = true;
    cv.notify_all();
  });
  std::unique_lock lock(m);
  EXPECT_TRUE(cv.wait_for(lock, std::chrono::seconds(10), [&] { return first_done; }));
  EXPECT_TRUE(second_ran);
}

// No exception crosses the dispatcher, the runtime or the page's call road:
// whatever throws answers its caller with a failure, and the program goes on.
void throws_runtime_error(shell::Invocation&) { throw std::runtime_error("disk on fire"); }
void throws_something_else(shell::Invocation&) { throw 42; }
void answers_then_throws(shell::Invocation& inv) {
  // The answer is already given when the exception comes. The failure must not replace it, so the
  // row answers_first expects "done".
  inv.responder.resolve("done");
  throw std::runtime_error("late");
}

TEST(Dispatcher, ABodyThatThrowsAnswersWithAFailure) {
  auto app = std::make_shared<testing::FakeApp>();
  // dispatch_from takes the table as an argument, so these rows can be tried without joining the
  // real command table. Both run modes are covered, as is a thrown int, which has no message and
  // is reported as an unknown exception.
  const CommandRow rows[] = {
      {"task_throws", RunMode::Task, &throws_runtime_error},
      {"in_place_throws", RunMode::InPlace, &throws_runtime_error},
      {"throws_int", RunMode::Task, &throws_something_else},
      {"answers_first", RunMode::Task, &answers_then_throws},
  };
  struct Case {
    const char* name;
    bool ok;
    nlohmann::json answer;
  };
  const Case cases[] = {
      {"task_throws", false, "command task_throws failed: disk on fire"},
      {"in_place_throws", false, "command in_place_throws failed: disk on fire"},
      {"throws_int", false, "command throws_int failed: unknown exception"},
      {"answers_first", true, "done"},
  };
  for (const auto& c : cases) {
    testing::AnswerBox box;
    shell::Invocation inv{c.name, nlohmann::json::object(), app, box.responder()};
    ASSERT_TRUE(dispatch_from(rows, inv)) << c.name;
    ASSERT_TRUE(box.wait()) << c.name;
    EXPECT_EQ(box.ok(), c.ok) << c.name;
    EXPECT_EQ(box.value(), c.answer) << c.name;
  }
}

TEST(Runtime, ATaskThatThrowsEndsAloneAndTheNextRuns) {
  shell::Runtime runtime;
  std::mutex m;
  std::condition_variable cv;
  bool ran = false;
  // An exception that leaves a thread's function ends the whole program, so the runtime has to
  // catch both kinds, the standard one and the bare int, for the third task to run.
  runtime.spawn([] { throw std::runtime_error("task failed"); });
  runtime.spawn([] { throw 1; });
  runtime.spawn([&] {
    std::lock_guard lock(m);
    ran = true;
    cv.notify_all();
  });
  std::unique_lock lock(m);
  // The task may have finished before this wait begins; the predicate is tested first, so a
  // notification sent earlier is not missed.
  EXPECT_TRUE(cv.wait_for(lock, std::chrono::seconds(60), [&] { return ran; }));
}

TEST(IpcRouter, AFunctionThatThrowsAnswersWithAFailure) {
  // The key given here must match the one in each message below. The permissions come from the
  // built configuration, so the names called are ones it allows the main window.
  shell::IpcRouter router("k", shell::PermissionList::resolve(config::build_context().capabilities).value());
  router.add_builtin("event|listen",
                     [](shell::Invocation&, const shell::CallSource&) { throw std::runtime_error("broken listener"); });
  // Built-in calls and commands take separate roads through the router; the handler gets
  // worker_alive because no built-in has that name. The two cases throw once on each road.
  router.set_command_handler([](shell::Invocation&) -> bool { throw std::out_of_range("no such row"); });
  auto app = std::make_shared<testing::FakeApp>();
  struct Case {
    const char* cmd;
    const char* answer;
  };
  const Case cases[] = {
      {"event|listen", "call event|listen failed: broken listener"},
      {"worker_alive", "call worker_alive failed: no such row"},
  };
  for (const auto& c : cases) {
    testing::AnswerBox box;
    router.handle(nlohmann::json{{"cmd", c.cmd}, {"key", "k"}}.dump(), shell::CallSource{"main", true}, app,
                  box.responder());
    // There is no wait here: both functions run inside handle, so the failure has to be answered
    // by the time it returns.
    ASSERT_TRUE(box.answered()) << c.cmd;
    EXPECT_FALSE(box.ok());
    EXPECT_EQ(box.value(), c.answer);
  }
}

}  // namespace
}  // namespace fc::lib
