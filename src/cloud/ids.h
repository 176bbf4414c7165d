// The rule for installation ids and notes request ids: exactly 36 bytes, each
// a hexadecimal digit (either case) or "-", with exactly four "-" anywhere.
#pragma once

#include <string_view>

namespace fc::cloud {

bool is_request_id(std::string_view text);

}  // namespace fc::cloud
