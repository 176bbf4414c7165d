/*
 * Turns a dotted version into a fixed-width build number by zero-padding its parts.
 */
#include "shell/context.h"

#include <cctype>

namespace fc::shell {

std::string page_build_number(const std::string& version) {
  std::vector<std::string> parts;
  std::string cur;
  for (char c : version) {
    if (c == '.') {
      parts.push_back(cur);
      cur.clear();
    } else if (std::isdigit(static_cast<unsigned char>(c))) {
      cur += c;
    } else {
      return {};
    }
  }
  // The last part has no dot after it to store it.
  parts.push_back(cur);
  if (parts.size() != 3 || parts[0].size() != 4 || parts[1].empty() || parts[1].size() > 4 || parts[2].empty() ||
      parts[2].size() > 3)
    return {};
  // Needs s no longer than n, or the subtraction wraps; the length checks above ensure it.
  auto pad = [](const std::string& s, std::size_t n) { return std::string(n - s.size(), '0') + s; };
  return parts[0] + pad(parts[1], 4) + pad(parts[2], 3);
}

}  // namespace fc::shell
