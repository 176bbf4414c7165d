/*
 * Checks the path from a worker's raw output to message text: LineSplitter cuts chunks into lines
 * that keep their line feed, and message_text trims the line ends and decodes the rest. Broken
 * UTF-8 becomes U+FFFD instead of failing.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/utf8.h"
#include "worker/reader.h"
#include "worker_support.h"

namespace fc::worker {
namespace {

using fc::testing::worker_support::kFffd;

// A cut-off but valid start such as E2 82 gives one replacement, while bytes that cannot begin or
// continue a sequence give one each, so C0 AF gives two.
TEST(Utf8Lossy, ReplacesEachMaximalIllFormedSubpart) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {"plain ascii", "plain ascii"},
      {"\xFF", kFffd},
      {"a\xFF"
       "b",
       "a" + kFffd + "b"},
      {"\xE2\x82\xAC", "\xE2\x82\xAC"},
      {"\xE2\x82", kFffd},  // truncated at the end
      {"\xE2\x82"
       "A",
       kFffd + "A"},                             // truncated before ASCII
      {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},  // four bytes
      {"\xF0\x9F\x98", kFffd},
      {"\xC0\xAF", kFffd + kFffd},                          // overlong lead
      {"\xED\xA0\x80", kFffd + kFffd + kFffd},              // encoded surrogate
      {"\xF4\x90\x80\x80", kFffd + kFffd + kFffd + kFffd},  // above U+10FFFF
      {"\x80\x80", kFffd + kFffd},                          // lone continuations
      {std::string("a\0b", 3), std::string("a\0b", 3)},
  };
  for (const auto& c : cases) EXPECT_EQ(utf8_lossy(c.in), c.out) << c.in;
}

TEST(Utf8Lossy, LongValidTextIsKeptWhole) {
  std::string text;
  for (int i = 0; i < 1000; ++i) text += "ab\xC3\xA9\xE2\x82\xAC";
  EXPECT_TRUE(is_valid_utf8(text));
  EXPECT_EQ(utf8_lossy(text), text);
  // Each round adds 7 bytes, so round 428 starts at 2996 and its three-byte character at 3000;
  // this breaks the middle byte.
  text[3001] = '\xFF';
  EXPECT_EQ(valid_utf8_prefix(text), 3000u);  // where the broken sequence starts
}

// All trailing CR and LF bytes go, but a CR inside the line stays.
TEST(MessageText, TrimsLineEndsAndDecodes) {
  struct Case {
    std::string raw, text;
  } cases[] = {
      {"abc\r\n", "abc"},
      {"abc\n", "abc"},
      {"abc", "abc"},
      {"\r\n", ""},
      {"\n", ""},
      {"\r\r\n", ""},
      {"a\rb\n", "a\rb"},
      {"abc\r\r", "abc"},
      {"\xFFx\n", kFffd + "x"},
      {"\xE2\x82\r\n", kFffd},
  };
  for (const auto& c : cases) EXPECT_EQ(message_text(c.raw), c.text) << c.raw;
}

TEST(LineSplitter, CollectsLinesAcrossChunks) {
  LineSplitter splitter;
  std::vector<std::string> lines;
  auto take = [&](std::string_view line) { lines.emplace_back(line); };
  const std::string stream =
      "one\ntw"
      "o\nthree\n\nlong" +
      std::string(20000, 'x') + "\nlast";
  // Feed in awkward chunk sizes.
  for (std::size_t i = 0; i < stream.size(); i += 7) {
    // The last chunk may be shorter than 7 bytes.
    const std::size_t n = std::min<std::size_t>(7, stream.size() - i);
    splitter.feed(stream.data() + i, n, take);
  }
  // The stream ends without a line feed, so the last line comes out only here.
  splitter.finish(take);
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[0], "one\n");
  EXPECT_EQ(lines[1], "two\n");
  EXPECT_EQ(lines[2], "three\n");
  EXPECT_EQ(lines[3], "\n");
  EXPECT_EQ(lines[4], "long" + std::string(20000, 'x') + "\n");
  EXPECT_EQ(lines[5], "last");
}

TEST(LineSplitter, DropForgetsAnUnfinishedLine) {
  LineSplitter splitter;
  std::vector<std::string> lines;
  auto take = [&](std::string_view line) { lines.emplace_back(line); };
  splitter.feed("done\nhalf", 9, take);
  // Discards "half", so finish has nothing left to hand over.
  splitter.drop();
  splitter.finish(take);
  EXPECT_EQ(lines, std::vector<std::string>{"done\n"});
}

}  // namespace
}  // namespace fc::worker
