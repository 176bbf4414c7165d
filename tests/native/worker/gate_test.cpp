/*
 * Feeds request lines to check_request_line and compares each answer with the exact text expected.
 * Small builders make an envelope that is valid by default, and a case then changes one thing in
 * it, so that a refusal points to one rule. The expected texts follow the stages of the check:
 * size and line breaks, then JSON syntax, then the outer type, then the members of the envelope. A
 * second test covers extreme nesting apart from the table.
 */
#include "worker/gate.h"

#include <optional>
#include <string>

#include <gtest/gtest.h>

namespace fc::worker {
namespace {

// A null pointer means that the line must be accepted; the loop below tests the pointer itself.
constexpr const char* kOk = nullptr;
// These texts must match the gate's wording exactly, so a change of wording there needs the same
// change here.
constexpr const char* kSize = "request rejected: size or line breaks";
constexpr const char* kNotJson = "request rejected: not JSON";
constexpr const char* kNotObject = "request rejected: not an object";
constexpr const char* kEnvelope = "request rejected: invalid envelope";

// Adds only the braces and checks nothing, so a case can leave a member out, name it twice or end
// with a stray comma.
std::string with(const std::string& members) { return "{" + members + "}"; }
// The extra text goes straight after the last member, so it must bring its own leading comma, as
// in base(R"(,"params":[])").
std::string base(const std::string& more = "") { return with(R"("v":1,"id":"a","method":"app.snapshot")" + more); }

// A valid envelope padded to exactly `size` bytes.
std::string padded(std::size_t size) {
  // The head is 47 bytes and the tail 2, so padded(65536) holds 65,487 letters of padding. A size
  // below 49 would wrap around in the unsigned subtraction.
  const std::string head = R"({"v":1,"id":"a","method":"app.snapshot","pad":")";
  const std::string tail = R"("})";
  return head + std::string(size - head.size() - tail.size(), 'x') + tail;
}

// `levels` nested arrays and objects, the outer envelope counted as level 1.
std::string nested(int levels) {
  // Odd steps open an array and even steps an object. For nested(3) the inner text is [{"k":0}],
  // which makes three levels together with the envelope.
  std::string inner;
  for (int i = 1; i < levels; ++i) inner += (i % 2) ? "[" : "{\"k\":";
  inner += "0";
  // Closes in the reverse order of opening, with the same odd and even rule, so that the brackets
  // pair up.
  for (int i = levels - 1; i >= 1; --i) inner += (i % 2) ? "]" : "}";
  return base(R"(,"deep":)" + inner);
}

std::string repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// One row of the table; the name appears in the failure message, as the rows share one loop.
struct GateCase {
  const char* name;
  std::string line;
  const char* refusal;  // nullptr: accepted
};

TEST(RequestGate, AnswersEveryCaseOfTheTable) {
  // Shows that the id limit of 64 counts bytes and not characters: 21 of these are 63 bytes and
  // pass, 22 are 66 and do not.
  const std::string euro = "\xE2\x82\xAC";  // three UTF-8 bytes
  const GateCase cases[] = {
      {"minimal envelope", base(), kOk},
      {"params object", base(R"(,"params":{"a":[1,{"b":null}]})"), kOk},
      {"other members pass", base(R"(,"x":[true,false,null,-0.5e+3])"), kOk},
      {"blanks and tabs around", " \t" + base() + "\t ", kOk},
      {"blanks inside", R"({ "v" : 1 , "id" : "a" , "method" : "app.snapshot" })", kOk},
      {"member order free", R"({"method":"app.snapshot","id":"a","v":1})", kOk},
      {"exactly 65,536 bytes", padded(65536), kOk},
      {"65,537 bytes", padded(65537), kSize},
      {"raw line feed", base() + "\n", kSize},
      {"raw line feed inside a string",
       R"({"v":1,"id":"a)"
       "\n"
       R"(","method":"app.snapshot"})",
       kSize},
      {"raw carriage return",
       base(R"(,"x":"a)"
            "\r"
            R"(")"),
       kSize},
      {"escaped line feed", base(R"(,"x":"a\nb\r")"), kOk},
      {"empty line", "", kNotJson},
      {"blanks only", "  \t ", kNotJson},
      {"object then more text", base() + " x", kNotJson},
      {"two objects", base() + base(), kNotJson},
      {"trailing comma", with(R"("v":1,"id":"a","method":"app.snapshot",)"), kNotJson},
      {"unquoted name", R"({v:1,"id":"a","method":"app.snapshot"})", kNotJson},
      {"leading zero", with(R"("v":01,"id":"a","method":"app.snapshot")"), kNotJson},
      {"bare fraction point", base(R"(,"x":1.)"), kNotJson},
      {"bad escape", base(R"(,"x":"\q")"), kNotJson},
      {"lone surrogate", base(R"(,"x":"\ud800")"), kNotJson},
      {"surrogate pair", base(R"(,"x":"\ud83d\ude00")"), kOk},
      {"raw tab in a string", base(",\"x\":\"a\tb\""), kNotJson},
      {"invalid UTF-8 in a string", base(",\"x\":\"\xFF\""), kNotJson},
      {"127 levels", nested(127), kOk},
      {"128 levels", nested(128), kNotJson},
      {"array", "[" + base() + "]", kNotObject},
      {"string", R"("v")", kNotObject},
      {"number", "1", kNotObject},
      {"null", "null", kNotObject},
      {"v missing", with(R"("id":"a","method":"app.snapshot")"), kEnvelope},
      {"v 1.0", with(R"("v":1.0,"id":"a","method":"app.snapshot")"), kEnvelope},
      {"v 1e0", with(R"("v":1e0,"id":"a","method":"app.snapshot")"), kEnvelope},
      {"v -1", with(R"("v":-1,"id":"a","method":"app.snapshot")"), kEnvelope},
      {"v \"1\"", with(R"("v":"1","id":"a","method":"app.snapshot")"), kEnvelope},
      {"v true", with(R"("v":true,"id":"a","method":"app.snapshot")"), kEnvelope},
      {"v 2", with(R"("v":2,"id":"a","method":"app.snapshot")"), kEnvelope},
      {"v named twice, last 1", with(R"("v":2,"id":"a","method":"app.snapshot","v":1)"), kOk},
      {"v named twice, last 2", with(R"("v":1,"id":"a","method":"app.snapshot","v":2)"), kEnvelope},
      {"escaped member name", with(R"("\u0076":1,"id":"a","method":"app.snapshot")"), kOk},
      {"id missing", with(R"("v":1,"method":"app.snapshot")"), kEnvelope},
      {"id empty", with(R"("v":1,"id":"","method":"app.snapshot")"), kEnvelope},
      {"id number", with(R"("v":1,"id":7,"method":"app.snapshot")"), kEnvelope},
      {"id 64 bytes", with(R"("v":1,"id":")" + std::string(64, 'i') + R"(","method":"app.snapshot")"), kOk},
      {"id 65 bytes", with(R"("v":1,"id":")" + std::string(65, 'i') + R"(","method":"app.snapshot")"), kEnvelope},
      {"id 21 three-byte characters", with(R"("v":1,"id":")" + repeat(euro, 21) + R"(","method":"app.snapshot")"), kOk},
      {"id 22 three-byte characters", with(R"("v":1,"id":")" + repeat(euro, 22) + R"(","method":"app.snapshot")"),
       kEnvelope},
      {"id 22 escaped three-byte characters",
       with(R"("v":1,"id":")" + repeat(R"(\u20ac)", 22) + R"(","method":"app.snapshot")"), kEnvelope},
      {"id 64 escaped letters, 384 bytes as written",
       with(R"("v":1,"id":")" + repeat(R"(\u0069)", 64) + R"(","method":"app.snapshot")"), kOk},
      {"method missing", with(R"("v":1,"id":"a")"), kEnvelope},
      {"method empty", with(R"("v":1,"id":"a","method":"")"), kEnvelope},
      {"method upper case", with(R"("v":1,"id":"a","method":"app.Snapshot")"), kEnvelope},
      {"method digit", with(R"("v":1,"id":"a","method":"app.snapshot2")"), kEnvelope},
      {"method hyphen", with(R"("v":1,"id":"a","method":"app.snap-shot")"), kEnvelope},
      {"method underscores and dots", with(R"("v":1,"id":"a","method":"a_b.c_d.e")"), kOk},
      {"method escaped letter", with(R"("v":1,"id":"a","method":"\u0061pp.snapshot")"), kOk},
      {"method escaped upper case", with(R"("v":1,"id":"a","method":"\u0041pp.snapshot")"), kEnvelope},
      {"method 64 bytes", with(R"("v":1,"id":"a","method":")" + std::string(64, 'm') + R"(")"), kOk},
      {"method 65 bytes", with(R"("v":1,"id":"a","method":")" + std::string(65, 'm') + R"(")"), kEnvelope},
      {"method debug.inject", with(R"("v":1,"id":"a","method":"debug.inject")"), kEnvelope},
      {"method debug. escaped", with(R"("v":1,"id":"a","method":"debug\u002einject")"), kEnvelope},
      {"method debug without dot", with(R"("v":1,"id":"a","method":"debug")"), kOk},
      {"method debugger.x", with(R"("v":1,"id":"a","method":"debugger.x")"), kOk},
      {"params null", base(R"(,"params":null)"), kEnvelope},
      {"params array", base(R"(,"params":[])"), kEnvelope},
      {"params text", base(R"(,"params":"x")"), kEnvelope},
  };
  for (const auto& c : cases) {
    // The EXPECT checks below do not end the test, so one failing row does not hide the rows after
    // it.
    const Status got = check_request_line(c.line);
    if (c.refusal == nullptr) {
      // The error is read only when there is one; an accepted line prints an empty text instead.
      EXPECT_TRUE(got.ok()) << c.name << ": " << (got.ok() ? "" : got.error());
    } else {
      EXPECT_FALSE(got.ok()) << c.name;
      // A line accepted by mistake has already failed above and has no error to compare.
      if (!got.ok()) {
        // Comparing the text, and not just the failure, shows that the intended rule refused the
        // line.
        EXPECT_EQ(got.error(), c.refusal) << c.name;
      }
    }
  }
}

// A parser that used a stack frame for each bracket would need 60,000 of them here; the call has
// to return with an ordinary refusal.
TEST(RequestGate, DeepNestingFarBeyondTheLimitIsRefusedWithoutRecursion) {
  // With 33 bytes before the brackets the line is 60,033 bytes long, under the 65,536 limit, so
  // the size rule does not refuse it first.
  const std::string deep = R"({"v":1,"id":"a","method":"m","x":)" + std::string(60000, '[');
  const Status got = check_request_line(deep);
  ASSERT_FALSE(got.ok());
  EXPECT_EQ(got.error(), kNotJson);
}

}  // namespace
}  // namespace fc::worker
