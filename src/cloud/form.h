// application/x-www-form-urlencoded, as browsers write and read it.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace fc::cloud {

// A name or value: A-Z a-z 0-9 "*" "-" "." "_" stay, a space becomes "+",
// every other byte "%XX".
std::string form_encode(std::string_view text);
// "a=1&b=2" from the pairs in their order.
std::string form_query(const std::vector<std::pair<std::string_view, std::string_view>>& pairs);

}  // namespace fc::cloud
