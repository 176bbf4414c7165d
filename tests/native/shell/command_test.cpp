/*
 * Reads command arguments out of JSON and checks the exact error texts, then checks how a
 * command's answer gets back to its caller. The argument readers take a whole invocation, because
 * the command's name is part of their error text, and return either a value or that text. The
 * responder accepts one answer and gives a failure itself if it is destroyed without one.
 */
#include "shell/command.h"

#include <gtest/gtest.h>

#include "support/fake_app.h"

namespace fc::shell {
namespace {

// Sets only the name and the arguments. The responder stays as constructed, since these tests look
// at the returned result and not at an answer.
Invocation make(std::string name, nlohmann::json args) {
  Invocation inv;
  inv.name = std::move(name);
  inv.args = std::move(args);
  return inv;
}

TEST(CommandArgs, MissingAndMistypedTexts) {
  struct Case {
    nlohmann::json args;
    std::string expected;  // empty: accepted
  };
  // An absent key and a value of the wrong type have different texts. Null counts as a wrong type
  // here, not as absent, and the similar key "lines" does not stand in for "line".
  const Case cases[] = {
      {{{"line", "x"}}, ""},
      {nlohmann::json::object(),
       "invalid args `line` for command `worker_request`: command worker_request missing required key line"},
      {{{"line", 5}}, "invalid args `line` for command `worker_request`: invalid type: integer, expected a string"},
      {{{"line", nullptr}}, "invalid args `line` for command `worker_request`: invalid type: null, expected a string"},
      {{{"lines", "x"}},
       "invalid args `line` for command `worker_request`: command worker_request missing required key line"},
  };
  for (const auto& c : cases) {
    auto inv = make("worker_request", c.args);
    auto r = arg_string(inv, "line");
    if (c.expected.empty()) {
      EXPECT_TRUE(r.ok()) << c.args;
    } else {
      ASSERT_FALSE(r.ok()) << c.args;
      EXPECT_EQ(r.error(), c.expected);
    }
  }
}

TEST(CommandArgs, OptionalTextTakesAbsentNullOrText) {
  auto absent = arg_optional_string(make("cloud_backup_download", nlohmann::json::object()), "cursor");
  ASSERT_TRUE(absent.ok());
  EXPECT_FALSE(absent->has_value());
  // Null means the same as absent here, while arg_string above refuses it.
  auto null = arg_optional_string(make("cloud_backup_download", {{"cursor", nullptr}}), "cursor");
  ASSERT_TRUE(null.ok());
  EXPECT_FALSE(null->has_value());
  auto text = arg_optional_string(make("cloud_backup_download", {{"cursor", "c1"}}), "cursor");
  ASSERT_TRUE(text.ok());
  // The first star opens the result, the second the optional text inside it.
  EXPECT_EQ(**text, "c1");
  auto number = arg_optional_string(make("cloud_backup_download", {{"cursor", 3}}), "cursor");
  ASSERT_FALSE(number.ok());
  EXPECT_EQ(number.error(),
            "invalid args `cursor` for command `cloud_backup_download`: invalid type: integer, expected a string");
}

TEST(CommandArgs, ArrayArgument) {
  // An empty list is a valid argument.
  EXPECT_TRUE(arg_array(make("cloud_send_events", {{"events", nlohmann::json::array()}}), "events").ok());
  auto wrong = arg_array(make("cloud_send_events", {{"events", "x"}}), "events");
  ASSERT_FALSE(wrong.ok());
  EXPECT_EQ(wrong.error(),
            "invalid args `events` for command `cloud_send_events`: invalid type: string, expected a sequence");
}

TEST(Responder, AnswersExactlyOnceAndNeverLeavesThePageWaiting) {
  testing::AnswerBox first;
  {
    Responder r = first.responder();
    r.resolve(1);
    // The first answer wins: this late refusal is dropped and the box keeps the value 1.
    r.reject("late");
  }
  EXPECT_TRUE(first.ok());
  EXPECT_EQ(first.value(), 1);

  testing::AnswerBox dropped;
  { Responder r = dropped.responder(); }
  // The responder died unanswered at the end of its block, and that alone must produce a failure.
  ASSERT_TRUE(dropped.answered());
  EXPECT_FALSE(dropped.ok());
}

TEST(CommandText, NotFoundKeepsTheNameAsSent) {
  // The trailing space is kept, which is why two spaces stand before "not found".
  EXPECT_EQ(command_not_found_text("Worker_request "), "Command Worker_request  not found");
}

}  // namespace
}  // namespace fc::shell
