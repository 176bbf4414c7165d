/*
 * Turns version text into numbers and orders them, so that "1.10" ranks above "1.9", which a
 * comparison as text would reverse.
 */
#include "shell/plugins/version.h"

#include <algorithm>

namespace fc::shell::plugins {

std::optional<std::vector<std::uint64_t>> parse_version(std::string_view text) {
  std::vector<std::uint64_t> parts;
  std::size_t start = 0;
  for (;;) {
    const std::size_t dot = text.find('.', start);
    const std::string_view part = text.substr(start, dot == std::string_view::npos ? text.npos : dot - start);
    // Eighteen digits stay below the 64-bit limit, so the sum below cannot overflow. Empty text,
    // "1..2" and "1.2." each yield an empty part and are refused.
    if (part.empty() || part.size() > 18) return std::nullopt;
    std::uint64_t value = 0;
    for (char c : part) {
      if (c < '0' || c > '9') return std::nullopt;
      value = value * 10 + static_cast<std::uint64_t>(c - '0');
    }
    parts.push_back(value);
    if (dot == std::string_view::npos) return parts;
    start = dot + 1;
  }
}

int compare_versions(const std::vector<std::uint64_t>& a, const std::vector<std::uint64_t>& b) {
  const std::size_t n = std::max(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    const std::uint64_t x = i < a.size() ? a[i] : 0;
    const std::uint64_t y = i < b.size() ? b[i] : 0;
    // The first difference decides, whatever follows: {2, 0} is newer than {1, 9, 9}.
    if (x != y) return x < y ? -1 : 1;
  }
  return 0;
}

}  // namespace fc::shell::plugins
