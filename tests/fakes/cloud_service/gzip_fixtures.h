// Gzip bodies for pages the fake service sends: ordinary, two members,
// a broken checksum, a cut stream, and pages that inflate far beyond their
// size.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace fc::fakes::gz {

// One gzip member holding `text`.
std::string gzip(std::string_view text);
// `first` and `second` as two members one after the other.
std::string two_members(std::string_view first, std::string_view second);
// A member whose CRC-32 does not match its contents.
std::string with_bad_crc(std::string_view text);
// A member whose trailing length does not match its contents.
std::string with_bad_length(std::string_view text);
// `prefix`, then `fill` repeated until the inflated size is `size` bytes.
std::string padded(std::string_view prefix, char fill, std::size_t size);

// The inflated contents of gzip `data` (one or more members); nullopt when
// it is no gzip, is damaged, or inflates to more than `limit` bytes.
std::optional<std::string> gunzip(std::string_view data, std::size_t limit);

}  // namespace fc::fakes::gz
