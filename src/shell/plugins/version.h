// Program versions: dot-separated decimal numbers, compared number by number.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace fc::shell::plugins {

// "2026.1028.3" -> {2026, 1028, 3}; nullopt unless every part is 1 to 18 digits.
std::optional<std::vector<std::uint64_t>> parse_version(std::string_view text);

// Negative, zero or positive as `a` is older than, the same as or newer than
// `b`; missing trailing parts count as 0 ("1.2" == "1.2.0").
int compare_versions(const std::vector<std::uint64_t>& a, const std::vector<std::uint64_t>& b);

}  // namespace fc::shell::plugins
