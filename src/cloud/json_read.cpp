#include "cloud/json_read.h"

#include <utility>
#include <vector>

namespace fc::cloud {
namespace {

using json = nlohmann::json;

// Builds the value like the library's own DOM parser, and also tracks the
// path of every container (for duplicate reporting) and the depth.
class Builder {
 public:
  explicit Builder(ParsedJson& out) : out_(out) {}

  bool null() { return put(json(nullptr)); }
  bool boolean(bool v) { return put(json(v)); }
  bool number_integer(json::number_integer_t v) { return put(json(v)); }
  bool number_unsigned(json::number_unsigned_t v) { return put(json(v)); }
  bool number_float(json::number_float_t v, const json::string_t&) { return put(json(v)); }
  bool string(json::string_t& v) { return put(json(std::move(v))); }
  bool binary(json::binary_t&) { return false; }

  bool start_object(std::size_t) { return open(json::object()); }
  bool start_array(std::size_t) { return open(json::array()); }
  bool end_object() { return close(); }
  bool end_array() { return close(); }

  bool key(json::string_t& k) {
    Frame& frame = frames_.back();
    std::string pointer = frame.pointer + "/" + escape(k);
    if (frame.node->contains(k)) {
      // The earlier value is replaced: what was noted inside it no longer counts.
      const std::string inner = pointer + "/";
      for (auto it = out_.duplicates.lower_bound(inner); it != out_.duplicates.end() && it->rfind(inner, 0) == 0;) {
        it = out_.duplicates.erase(it);
      }
      out_.duplicates.insert(pointer);
    }
    frame.key = std::move(k);
    frame.child_pointer = std::move(pointer);
    return true;
  }

  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) { return false; }

 private:
  struct Frame {
    json* node;
    std::string pointer;
    std::string key;            // objects: the member being read
    std::string child_pointer;  // pointer of that member
  };

  static std::string escape(const std::string& k) {
    std::string out;
    out.reserve(k.size());
    for (char c : k) {
      if (c == '~') out += "~0";
      else if (c == '/') out += "~1";
      else out += c;
    }
    return out;
  }

  // Places `v` in the current container (or as the root); returns where it went.
  json* place(json&& v, std::string* pointer) {
    if (frames_.empty()) {
      out_.value = std::move(v);
      if (pointer) pointer->clear();
      return &out_.value;
    }
    Frame& frame = frames_.back();
    if (frame.node->is_array()) {
      if (pointer) *pointer = frame.pointer + "/" + std::to_string(frame.node->size());
      frame.node->push_back(std::move(v));
      return &frame.node->back();
    }
    if (pointer) *pointer = frame.child_pointer;
    json& slot = (*frame.node)[frame.key];
    slot = std::move(v);
    return &slot;
  }

  bool put(json&& v) {
    place(std::move(v), nullptr);
    return true;
  }

  bool open(json&& container) {
    if (frames_.size() >= JSON_DEPTH_MAX) return false;
    std::string pointer;
    json* node = place(std::move(container), &pointer);
    frames_.push_back(Frame{node, std::move(pointer), {}, {}});
    return true;
  }

  bool close() {
    frames_.pop_back();
    return true;
  }

  ParsedJson& out_;
  // Pointers into the value under construction: a container only grows while
  // it is the innermost open one, so the pointers of the outer frames stay
  // valid (their containers gain no element until the inner one is closed).
  std::vector<Frame> frames_;
};

}  // namespace

std::optional<ParsedJson> parse_json(std::string_view text) {
  // The library would skip a UTF-8 byte-order mark; JSON text has none.
  if (text.size() >= 3 && static_cast<unsigned char>(text[0]) == 0xEF && static_cast<unsigned char>(text[1]) == 0xBB &&
      static_cast<unsigned char>(text[2]) == 0xBF) {
    return std::nullopt;
  }
  // White space around the value is allowed; trimmed here because the
  // library's lexer is slow on long runs of it.
  auto is_space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  while (!text.empty() && is_space(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_space(text.back())) text.remove_suffix(1);
  ParsedJson out;
  Builder builder(out);
  try {
    if (!json::sax_parse(text.begin(), text.end(), &builder, json::input_format_t::json, true, false)) {
      return std::nullopt;
    }
  } catch (const std::exception&) {
    return std::nullopt;
  }
  return out;
}

std::string write_json(const nlohmann::json& value) {
  return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace fc::cloud
