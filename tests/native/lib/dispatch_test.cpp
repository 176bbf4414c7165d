#include "lib/dispatch.h"

#include <gtest/gtest.h>

#include <set>
#include <thread>

#include "support/fake_app.h"

namespace fc::lib {
namespace {

// Every name the page may send; rows join as their commands land.
const std::set<std::string> kAllNames = {
    "worker_request", "worker_stop", "worker_alive", "worker_restart", "request_accessibility",
    "open_privacy_settings", "cloud_sign_in", "cloud_sign_in_cancel", "cloud_status", "cloud_me",
    "cloud_sign_out", "cloud_auth_config", "cloud_ping", "cloud_send_events", "cloud_backup_upload",
    "cloud_backup_manifest", "cloud_backup_download", "cloud_backup_delete", "cloud_notes_request",
    "cloud_notes_requests", "cloud_notes_download", "cloud_notes_cancel"};

TEST(Dispatcher, TableNamesAreDistinctAndKnown) {
  std::set<std::string> seen;
  for (const auto& row : command_table()) {
    EXPECT_TRUE(kAllNames.count(std::string(row.name))) << row.name;
    EXPECT_TRUE(seen.insert(std::string(row.name)).second) << row.name;
    EXPECT_EQ(row.mode == RunMode::InPlace, row.name == "cloud_sign_in_cancel") << row.name;
  }
  EXPECT_TRUE(seen.count("request_accessibility"));
  EXPECT_TRUE(seen.count("open_privacy_settings"));
}

TEST(Dispatcher, OtherNamesAreLeftToTheShell) {
  auto app = std::make_shared<testing::FakeApp>();
  for (const char* name : {"Request_accessibility", "request_accessibility ", "REQUEST_ACCESSIBILITY", "", "nope",
                           "request"}) {
    testing::AnswerBox box;
    shell::Invocation inv{name, nlohmann::json::object(), app, box.responder()};
    EXPECT_FALSE(dispatch_command(inv)) << name;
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

}  // namespace
}  // namespace fc::lib
