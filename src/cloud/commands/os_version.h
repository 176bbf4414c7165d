// The system version the ping reports: "macOS " and what
// `<program> -productVersion` prints, trimmed, cut to OS_VERSION_MAX
// characters; the empty text when the program cannot be run or prints
// something that is not UTF-8.
#pragma once

#include <cstddef>
#include <string>

namespace fc::cloud {

inline constexpr std::size_t OS_VERSION_MAX = 40;

std::string probe_os_version(const std::string& program);

// The text from the program's standard output (exposed for tests).
std::string os_version_from_output(const std::string& output);

}  // namespace fc::cloud
