#include <gtest/gtest.h>

#include <set>
#include <string>

#include "cloud/json_read.h"

namespace fc::cloud {
namespace {

TEST(JsonReadTest, NotesMembersGivenTwice) {
  struct Case {
    std::string text;
    std::set<std::string> duplicates;
  };
  const Case cases[] = {
      {R"({"a": 1, "b": 2})", {}},
      {R"({"a": 1, "a": 2})", {"/a"}},
      {R"({"data": {"user": {"id": "x", "email": "e", "id": "y"}}})", {"/data/user/id"}},
      {R"({"data": [{"k": 1}, {"k": 1, "k": 2}]})", {"/data/1/k"}},
      {R"({"a/b": {"~": 1, "~": 2}})", {"/a~1b/~0"}},
      // A member given again replaces what was noted inside its first value.
      {R"({"data": {"id": 1, "id": 2}, "data": {"id": 3}})", {"/data"}},
      {R"({"x": {"a": 1}, "y": {"a": 1}})", {}},
  };
  for (const auto& c : cases) {
    const auto parsed = parse_json(c.text);
    ASSERT_TRUE(parsed.has_value()) << c.text;
    EXPECT_EQ(parsed->duplicates, c.duplicates) << c.text;
  }
  // The last value wins, as usual.
  EXPECT_EQ(parse_json(R"({"a": 1, "a": 2})")->value["a"], 2);
  EXPECT_EQ(parse_json(R"({"data": {"id": 1, "id": 2}, "data": {"id": 3}})")->value["data"]["id"], 3);
}

TEST(JsonReadTest, AcceptsOneValueWithWhiteSpaceOnly) {
  for (const char* text : {" 1 ", "\n[1,2]\t", "\"s\"", "null", "{\"a\":[{\"b\":{}}]}"}) {
    EXPECT_TRUE(parse_json(text).has_value()) << text;
  }
  for (const char* text :
       {"", " ", "1 2", "[1,]", "{\"a\":1,}", "// c\n1", "/* c */ 1", "'s'", "1e400", "NaN", "{\"a\" 1}",
        "\xEF\xBB\xBF"
        "1"}) {
    EXPECT_FALSE(parse_json(text).has_value()) << text;
  }
}

TEST(JsonReadTest, NumbersADoubleCannotHoldAreRefused) {
  // The JSON library refuses a number that would overflow to infinity (its
  // out_of_range.406 rule) rather than keep a value that cannot be written
  // back as JSON: such an answer reads as BAD_RESPONSE. Large numbers within
  // range, and underflow to zero, are read.
  for (const char* text : {"1e999", "-1e999", R"({"data": {"bytes": 1e400}})"}) {
    EXPECT_FALSE(parse_json(text).has_value()) << text;
  }
  EXPECT_EQ(parse_json("1e308")->value.get<double>(), 1e308);
  EXPECT_EQ(parse_json("1e-999")->value.get<double>(), 0.0);
  EXPECT_EQ(parse_json("18446744073709551616")->value.get<double>(), 18446744073709551616.0);
}

TEST(JsonReadTest, LimitsNesting) {
  auto nested = [](std::size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); };
  EXPECT_TRUE(parse_json(nested(JSON_DEPTH_MAX)).has_value());
  EXPECT_FALSE(parse_json(nested(JSON_DEPTH_MAX + 1)).has_value());
  EXPECT_FALSE(parse_json(nested(100000)).has_value());
}

TEST(JsonReadTest, WritesCompactWithSortedMembers) {
  const auto parsed = parse_json(R"({"b": 1, "a": {"d": [1, 2], "c": null}, "é": "x"})");
  ASSERT_TRUE(parsed);
  EXPECT_EQ(write_json(parsed->value), R"({"a":{"c":null,"d":[1,2]},"b":1,"é":"x"})");
}

}  // namespace
}  // namespace fc::cloud
