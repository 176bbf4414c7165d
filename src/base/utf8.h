// UTF-8 checks and lossy decoding.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace fc {

// The length of the longest prefix of `bytes` that is well-formed UTF-8.
std::size_t valid_utf8_prefix(std::string_view bytes);

inline bool is_valid_utf8(std::string_view bytes) { return valid_utf8_prefix(bytes) == bytes.size(); }

// Appends `bytes` to `out` as UTF-8, replacing each maximal ill-formed
// subpart by U+FFFD (the Unicode standard's recommended practice).
void append_utf8_lossy(std::string& out, std::string_view bytes);

inline std::string utf8_lossy(std::string_view bytes) {
  std::string out;
  append_utf8_lossy(out, bytes);
  return out;
}

}  // namespace fc
