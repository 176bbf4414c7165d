/*
 * Hands read_token_answer HTTP answers with chosen status and body, then compares the tokens and
 * user it reads, or the CloudError it gives. A data value may be an object with named members or
 * an array in fixed order, and the nested user may take either form whatever the outer one is.
 * UserInfo::from_json, which reads that same user shape, is also called directly.
 */
#include <gtest/gtest.h>

#include <string>

#include "cloud/session/token_answer.h"
#include "http_answer.h"

namespace fc::cloud {
namespace {

using testing::answer;

TEST(TokenAnswerTest, ReadsBothForms) {
  struct Case {
    std::string body;
    TokenAnswer expected;
  };
  // In an array the position decides: access token, refresh token, user, and inside the user id
  // before email. The third and fourth rows mix the two forms, and empty strings count as values
  // that are present.
  const Case cases[] = {
      {R"({"data": {"access_token": "a", "refresh_token": "r", "user": {"id": "u", "email": "e@x"}, "extra": 1}})",
       {"a", "r", {"u", "e@x"}}},
      {R"({"data": ["a", "r", ["u", "e@x"]]})", {"a", "r", {"u", "e@x"}}},
      {R"({"data": ["a", "r", {"email": "", "id": ""}]})", {"a", "r", {"", ""}}},
      {R"({"data": {"user": ["u", "e"], "refresh_token": "r", "access_token": "a"}})", {"a", "r", {"u", "e"}}},
      // A duplicate of a member that is not read does not matter.
      {R"({"data": {"access_token": "a", "refresh_token": "r", "user": {"id": "u", "email": "e", "x": 1, "x": 2}}})",
       {"a", "r", {"u", "e"}}},
  };
  for (const auto& c : cases) {
    auto token = read_token_answer(answer(200, c.body));
    ASSERT_TRUE(token.ok()) << c.body;
    EXPECT_EQ(token->access_token, c.expected.access_token);
    EXPECT_EQ(token->refresh_token, c.expected.refresh_token);
    EXPECT_EQ(token->user.id, c.expected.user.id);
    EXPECT_EQ(token->user.email, c.expected.user.email);
  }
}

TEST(TokenAnswerTest, RefusesWhatDoesNotRead) {
  // These bodies have a member absent, null, of the wrong type or given twice, or an array of the
  // wrong length. The repeated user is refused although both copies are equal, so a duplicate is
  // judged by name, not by value.
  const char* bodies[] = {
      R"({"data": null})",
      R"({"ok": true})",
      R"({"data": {"access_token": "a", "refresh_token": "r", "user": {"id": "u"}}})",
      R"({"data": {"access_token": "a", "refresh_token": "r", "user": {"id": "u", "email": null}}})",
      R"({"data": {"access_token": "a", "refresh_token": 5, "user": {"id": "u", "email": "e"}}})",
      R"({"data": {"access_token": "a", "user": {"id": "u", "email": "e"}}})",
      R"({"data": {"access_token": "a", "refresh_token": "r", "user": null}})",
      R"({"data": {"access_token": "a", "access_token": "b", "refresh_token": "r", "user": {"id": "u", "email": "e"}}})",
      R"({"data": {"access_token": "a", "refresh_token": "r", "user": {"id": "u", "email": "e", "id": "v"}}})",
      R"({"data": {"access_token": "a", "refresh_token": "r", "user": {"id": "u", "email": "e"}, "user": {"id": "u", "email": "e"}}})",
      R"({"data": ["a", "r"]})",
      R"({"data": ["a", "r", ["u", "e"], 4]})",
      R"({"data": ["a", "r", ["u"]]})",
      R"({"data": ["a", "r", ["u", 1]]})",
      R"({"data": "a"})",
  };
  for (const char* body : bodies) {
    auto token = read_token_answer(answer(200, body));
    ASSERT_FALSE(token.ok()) << body;
    EXPECT_EQ(token.error(), (CloudError{"BAD_RESPONSE", 200, false})) << body;
  }
  // A code in the body is taken over, so 500 gives BUSY. An empty 401 body has none, so the error
  // falls back to BAD_RESPONSE but still keeps the status.
  EXPECT_EQ(read_token_answer(answer(500, R"({"error": {"code": "BUSY"}})")).error(), (CloudError{"BUSY", 500, true}));
  EXPECT_EQ(read_token_answer(answer(401, "")).error(), (CloudError{"BAD_RESPONSE", 401, false}));
}

TEST(UserInfoTest, FromJson) {
  EXPECT_TRUE(UserInfo::from_json(nlohmann::json{{"id", "u"}, {"email", "e"}}).has_value());
  EXPECT_TRUE(UserInfo::from_json(nlohmann::json::array({"u", "e"})).has_value());
  for (const auto& bad : {nlohmann::json(nullptr), nlohmann::json("u"), nlohmann::json::array({"u"}),
                          nlohmann::json{{"id", 1}, {"email", "e"}}, nlohmann::json{{"email", "e"}}}) {
    EXPECT_FALSE(UserInfo::from_json(bad).has_value()) << bad.dump();
  }
}

}  // namespace
}  // namespace fc::cloud
