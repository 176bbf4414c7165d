/*
 * Tests the length first, then counts dashes in a single pass that stops at the first disallowed
 * byte.
 */
#include "cloud/ids.h"

namespace fc::cloud {

bool is_request_id(std::string_view text) {
  if (text.size() != 36) return false;
  int dashes = 0;
  for (char c : text) {
    if (c == '-') {
      ++dashes;
    } else if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))) {
      return false;
    }
  }
  return dashes == 4;
}

}  // namespace fc::cloud
