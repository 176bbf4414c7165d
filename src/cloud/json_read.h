// Reading and writing the service's JSON.
//
// Reading: one JSON value, white space around it allowed, nothing else (no
// byte-order mark, no comments). Nesting deeper than JSON_DEPTH_MAX is
// refused, so a hostile answer cannot exhaust the stack later when the value
// is written out again. Members given twice in one object keep the last
// value, as usual, but are remembered so that readers of typed records can
// refuse them.
//
// Writing: compact, object members in ascending order of their names.
#pragma once

#include <cstddef>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace fc::cloud {

inline constexpr std::size_t JSON_DEPTH_MAX = 128;

struct ParsedJson {
  nlohmann::json value;
  // JSON pointers ("/data/user/id") of members that appeared more than once
  // in their object.
  std::set<std::string> duplicates;

  bool duplicated(std::string_view pointer) const { return duplicates.count(std::string(pointer)) != 0; }
};

std::optional<ParsedJson> parse_json(std::string_view text);

// Compact text, members sorted; never throws (invalid UTF-8 in a string is
// replaced).
std::string write_json(const nlohmann::json& value);

}  // namespace fc::cloud
