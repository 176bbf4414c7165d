/*
 * Decides whether a request line may go on to the worker. check_request_line first refuses long
 * lines and line breaks, then lets Scanner walk the text once, and last tests what the walk left
 * in Scan: the outer kind and the members v, id, method and params. Open containers sit on an
 * explicit stack, so deep nesting uses no call stack. Everything else in the line is checked for
 * syntax but not kept.
 */
#include "worker/gate.h"

#include <optional>
#include <string>
#include <vector>

#include "base/utf8.h"

namespace fc::worker {

namespace {

// A strict JSON scanner (RFC 8259 grammar, blanks and tabs as the only white
// space) that never recurses and keeps, for the members of the outer object,
// what the envelope test needs: the kind, the raw token and, for strings, the
// text after escapes. A member named twice counts with its last value.

enum class Kind { Null, Bool, Number, String, Array, Object };

struct Member {
  Kind kind = Kind::Null;
  std::string_view raw;  // the token as written (scalars only)
  std::string text;      // strings: the text after escapes
};

// An empty optional means the outer object never named that member; a member written as null is
// present, with Kind::Null.
struct Scan {
  Kind top = Kind::Null;
  std::optional<Member> v, id, method, params;
};

class Scanner {
 public:
  explicit Scanner(std::string_view s) : s_(s) {}

  // False when the line is not exactly one JSON value within the nesting limit.
  bool run(Scan& out) {
    // Done up front because string() copies bytes of 0x80 and above without looking at them.
    if (!is_valid_utf8(s_)) return false;
    std::vector<char> stack;  // '{' or '[' per open container
    std::string key;          // the current member name of the outer object
    skip_blanks();
    bool expect_key = false;
    for (;;) {
      if (expect_key) {
        const bool outer = stack.size() == 1;
        key.clear();
        if (peek() != '"' || !string(outer ? &key : nullptr)) return false;
        skip_blanks();
        if (peek() != ':') return false;
        ++pos_;
        skip_blanks();
        expect_key = false;
      }

      // A value.
      Member* slot = nullptr;
      // Only values directly inside the outer object get a slot. In {"params":{"id":1}} the inner
      // id is met with two containers open, so it cannot pass for the request's own id.
      if (stack.size() == 1 && stack.back() == '{') slot = member_slot(out, key);
      const std::size_t start = pos_;
      Kind kind;
      const char c = peek();
      if (c == '{' || c == '[') {
        // Tested before the push: with 126 containers open one more is accepted as level 127, and
        // the next is refused.
        if (stack.size() >= static_cast<std::size_t>(kMaxNesting)) return false;
        kind = c == '{' ? Kind::Object : Kind::Array;
        if (stack.empty()) out.top = kind;
        if (slot) *slot = Member{kind, {}, {}};
        stack.push_back(c);
        ++pos_;
        skip_blanks();
        const char close = c == '{' ? '}' : ']';
        // An empty container closes here, so elsewhere an item must follow the opening bracket or
        // a comma. That is why [,] and [1,] fail: the value branch meets a character that starts
        // no value.
        if (peek() == close) {
          ++pos_;
          stack.pop_back();
        } else {
          expect_key = c == '{';
          continue;
        }
      } else {
        std::string text;
        if (c == '"') {
          kind = Kind::String;
          if (!string(slot ? &text : nullptr)) return false;
        } else if (c == '-' || (c >= '0' && c <= '9')) {
          kind = Kind::Number;
          if (!number()) return false;
        } else if (c == 't') {
          kind = Kind::Bool;
          if (!literal("true")) return false;
        } else if (c == 'f') {
          kind = Kind::Bool;
          if (!literal("false")) return false;
        } else if (c == 'n') {
          kind = Kind::Null;
          if (!literal("null")) return false;
        } else {
          return false;
        }
        if (stack.empty()) out.top = kind;
        // `raw` is a view into the scanned line, so a Scan must not outlive the text given to
        // Scanner.
        if (slot) *slot = Member{kind, s_.substr(start, pos_ - start), std::move(text)};
      }

      // After a complete value: close containers, or go on to the next item.
      for (;;) {
        skip_blanks();
        // Once the outer value is closed only blanks may follow; in "{} x" the position stops
        // before the end and the line is refused.
        if (stack.empty()) return pos_ == s_.size();
        const char d = peek();
        const char close = stack.back() == '{' ? '}' : ']';
        if (d == ',') {
          ++pos_;
          skip_blanks();
          expect_key = stack.back() == '{';
          break;
        }
        if (d != close) return false;
        ++pos_;
        // The closed container is itself a complete value of its parent, so the loop goes round
        // again; "]}" closes two levels this way.
        stack.pop_back();
      }
    }
  }

 private:
  static Member* member_slot(Scan& out, const std::string& key) {
    // emplace() discards what an earlier member of the same name left, which makes the last one
    // count.
    if (key == "v") return &out.v.emplace();
    if (key == "id") return &out.id.emplace();
    if (key == "method") return &out.method.emplace();
    if (key == "params") return &out.params.emplace();
    return nullptr;
  }

  // The end of the text reads as NUL, which starts or continues no token, so callers need no
  // bounds check of their own. A real NUL byte in the line is refused as well.
  char peek() const { return pos_ < s_.size() ? s_[pos_] : '\0'; }

  void skip_blanks() {
    while (pos_ < s_.size() && (s_[pos_] == ' ' || s_[pos_] == '\t')) ++pos_;
  }

  bool literal(std::string_view word) {
    if (s_.substr(pos_, word.size()) != word) return false;
    pos_ += word.size();
    return true;
  }

  bool digits() {
    const std::size_t start = pos_;
    while (pos_ < s_.size() && s_[pos_] >= '0' && s_[pos_] <= '9') ++pos_;
    return pos_ > start;
  }

  // A leading zero ends the integer part: for 01 this returns true after the 0, and run() then
  // refuses the 1, which is neither a comma nor a closing bracket.
  bool number() {
    if (peek() == '-') ++pos_;
    if (peek() == '0') {
      ++pos_;
    } else if (peek() >= '1' && peek() <= '9') {
      digits();
    } else {
      return false;
    }
    if (peek() == '.') {
      ++pos_;
      if (!digits()) return false;
    }
    if (peek() == 'e' || peek() == 'E') {
      ++pos_;
      if (peek() == '+' || peek() == '-') ++pos_;
      if (!digits()) return false;
    }
    return true;
  }

  bool hex4(unsigned* out) {
    // pos_ never passes the end of the text, so the subtraction cannot wrap around.
    if (s_.size() - pos_ < 4) return false;
    unsigned value = 0;
    for (int i = 0; i < 4; ++i) {
      const char h = s_[pos_++];
      value <<= 4;
      if (h >= '0' && h <= '9') value |= static_cast<unsigned>(h - '0');
      else if (h >= 'a' && h <= 'f') value |= static_cast<unsigned>(h - 'a' + 10);
      else if (h >= 'A' && h <= 'F') value |= static_cast<unsigned>(h - 'A' + 10);
      else return false;
    }
    *out = value;
    return true;
  }

  // Splits the code point into groups of six bits from the low end. For example 0x20AC takes the
  // third branch and becomes E2 82 AC.
  static void put_utf8(std::string& out, unsigned cp) {
    if (cp < 0x80) {
      out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
  }

  // A string token at pos_ (which holds the opening quote). Escapes are
  // resolved into `out` when it is given; a lone surrogate is refused.
  bool string(std::string* out) {
    ++pos_;
    for (;;) {
      if (pos_ >= s_.size()) return false;
      const auto c = static_cast<unsigned char>(s_[pos_]);
      if (c == '"') {
        ++pos_;
        return true;
      }
      if (c < 0x20) return false;
      if (c != '\\') {
        // The line is valid UTF-8, so multi-byte characters copy byte by byte.
        if (out) out->push_back(static_cast<char>(c));
        ++pos_;
        continue;
      }
      ++pos_;
      if (pos_ >= s_.size()) return false;
      const char e = s_[pos_++];
      char plain = 0;
      switch (e) {
        case '"': plain = '"'; break;
        case '\\': plain = '\\'; break;
        case '/': plain = '/'; break;
        case 'b': plain = '\b'; break;
        case 'f': plain = '\f'; break;
        case 'n': plain = '\n'; break;
        case 'r': plain = '\r'; break;
        case 't': plain = '\t'; break;
        case 'u': {
          unsigned cp = 0;
          if (!hex4(&cp)) return false;
          // A low surrogate is valid only right after a high one, where the branch below reads it.
          if (cp >= 0xDC00 && cp <= 0xDFFF) return false;
          if (cp >= 0xD800 && cp <= 0xDBFF) {
            unsigned low = 0;
            if (s_.substr(pos_, 2) != "\\u") return false;
            pos_ += 2;
            if (!hex4(&low) || low < 0xDC00 || low > 0xDFFF) return false;
            cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
          }
          if (out) put_utf8(*out, cp);
          // Goes on with the next character of the string, past the push of `plain`, which is not
          // set for this escape.
          continue;
        }
        default: return false;
      }
      if (out) out->push_back(plain);
    }
  }

  std::string_view s_;
  std::size_t pos_ = 0;
};

bool text_in_bounds(const Member& m) {
  return m.kind == Kind::String && !m.text.empty() && m.text.size() <= kEnvelopeTextMax;
}

bool method_ok(const Member& m) {
  if (!text_in_bounds(m)) return false;
  for (const char c : m.text) {
    if (!((c >= 'a' && c <= 'z') || c == '.' || c == '_')) return false;
  }
  // The test sees the decoded text, so a prefix spelled with escapes is refused too. The dot is
  // part of it: "debug" alone passes, "debug.x" does not.
  return std::string_view(m.text).substr(0, 6) != "debug.";
}

bool envelope_ok(const Scan& scan) {
  // Compares the token as written, so 1.0 and 1e0 are refused although they equal 1.
  if (!scan.v || scan.v->kind != Kind::Number || scan.v->raw != "1") return false;
  if (!scan.id || !text_in_bounds(*scan.id)) return false;
  if (!scan.method || !method_ok(*scan.method)) return false;
  // `params` may be left out, but when present it must be an object; null is refused.
  if (scan.params && scan.params->kind != Kind::Object) return false;
  return true;
}

}  // namespace

Status check_request_line(std::string_view line) {
  // The scanner would refuse line breaks too, but as "not JSON". Testing here gives them their own
  // text and bounds the scan to kRequestLineMax bytes.
  if (line.size() > kRequestLineMax || line.find_first_of("\r\n") != std::string_view::npos) {
    return fail("request rejected: size or line breaks");
  }
  Scan scan;
  if (!Scanner(line).run(scan)) return fail("request rejected: not JSON");
  if (scan.top != Kind::Object) return fail("request rejected: not an object");
  if (!envelope_ok(scan)) return fail("request rejected: invalid envelope");
  return {};
}

}  // namespace fc::worker
