// Reading application/x-www-form-urlencoded text in the fakes.
#pragma once

#include <string>
#include <string_view>

namespace fc::fakes {

// "+" becomes a space and "%XX" its byte; anything else stays as it is.
std::string form_decode(std::string_view s);

}  // namespace fc::fakes
