/*
 * Checks how a list of chosen files is read from an environment variable and how canned dialogs
 * answer with such a list. The dialogs reply through a callback run by the GLib main loop, so a
 * helper turns the loop until the reply arrives and checks that it comes once. All of it is
 * compiled only when FC_TEST_AUTOMATION is defined.
 */
#include "platform/file_dialog.h"

#include <glib.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace fc::platform {
namespace {

#ifdef FC_TEST_AUTOMATION

EnvLookup open_files_is(std::optional<std::string> value) {
  return [value](const char* name) -> std::optional<std::string> {
    if (std::string(name) == "FC_TEST_OPEN_FILES") return value;
    return std::nullopt;
  };
}

TEST(TestOpenFiles, ReadsAJsonListOfPaths) {
  // The outer optional tells whether the variable is in use, and the result inside it tells
  // whether its text could be read.
  EXPECT_FALSE(test_open_files(open_files_is(std::nullopt)).has_value());
  EXPECT_FALSE(test_open_files(open_files_is("")).has_value());

  const struct {
    const char* text;
    std::vector<std::string> paths;
  } good[] = {
      {R"(["/tmp/a.zip", "/tmp/b c (copy).ZIP"])", {"/tmp/a.zip", "/tmp/b c (copy).ZIP"}},
      {"[]", {}},
  };
  for (const auto& c : good) {
    SCOPED_TRACE(c.text);
    auto read = test_open_files(open_files_is(c.text));
    ASSERT_TRUE(read.has_value());
    ASSERT_TRUE(read->ok());
    EXPECT_EQ(read->value(), c.paths);
  }
  for (const char* bad : {"/tmp/a.zip", "{}", R"("/tmp/a.zip")", "[1]", R"([""])", R"(["/a.zip", null])"}) {
    SCOPED_TRACE(bad);
    auto read = test_open_files(open_files_is(bad));
    // A malformed list still counts as set, so the mistake is reported and does not lead to a real
    // dialog. One wrong element, such as the null after a good path, spoils the whole list.
    ASSERT_TRUE(read.has_value());
    EXPECT_FALSE(read->ok());
  }
}

// Each open is answered once, from the loop and never inside the call.
OpenDialogAnswer answer_of(FileDialogs& dialogs) {
  std::optional<OpenDialogAnswer> answer;
  int answers = 0;
  dialogs.open(OpenDialogRequest{}, nullptr, [&](OpenDialogAnswer a) {
    ++answers;
    answer.emplace(std::move(a));
  });
  EXPECT_EQ(answers, 0);
  // Each turn may block until a source is ready; the limit ends the wait if the loop keeps turning
  // without an answer.
  for (int turns = 0; !answer && turns < 1000; ++turns) g_main_context_iteration(nullptr, TRUE);
  // Whatever is still pending is run before the count is checked, so a second answer is noticed
  // while the locals captured by the callback still exist.
  while (g_main_context_iteration(nullptr, FALSE)) {
  }
  EXPECT_EQ(answers, 1);
  return answer ? std::move(*answer) : OpenDialogAnswer(fail("no answer"));
}

TEST(CannedFileDialogs, AnswerThePathsACancelOrTheFailure) {
  auto chosen = canned_file_dialogs(std::vector<std::string>{"/tmp/a.zip", "/tmp/b.zip"});
  // Asking twice shows that an answer does not use up the canned list.
  for (int time = 0; time < 2; ++time) {
    auto answer = answer_of(*chosen);
    ASSERT_TRUE(answer.ok());
    ASSERT_TRUE(answer->has_value());
    EXPECT_EQ(**answer, (std::vector<std::string>{"/tmp/a.zip", "/tmp/b.zip"}));
  }

  // An empty list stands for a cancelled dialog: a success that holds no paths, distinct from a
  // failure.
  auto cancelled = answer_of(*canned_file_dialogs(std::vector<std::string>{}));
  ASSERT_TRUE(cancelled.ok());
  EXPECT_FALSE(cancelled->has_value());

  auto failed = answer_of(*canned_file_dialogs(fail("FC_TEST_OPEN_FILES is not a JSON list of paths")));
  ASSERT_FALSE(failed.ok());
  EXPECT_EQ(failed.error(), "FC_TEST_OPEN_FILES is not a JSON list of paths");
}

#endif  // FC_TEST_AUTOMATION

}  // namespace
}  // namespace fc::platform
