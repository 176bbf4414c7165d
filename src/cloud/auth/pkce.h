// Proof key and state of the browser sign-in: random bytes as URL-safe
// Base64 without padding, and the S256 challenge of a verifier.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "base/result.h"

namespace fc::cloud {

inline constexpr std::size_t VERIFIER_BYTES = 64;  // 86 characters
inline constexpr std::size_t STATE_BYTES = 32;     // 43 characters

std::string base64url(std::span<const std::uint8_t> bytes);
// `n` bytes from the system's random source, encoded; the error is the OS
// error text.
Result<std::string> random_token(std::size_t n);
// Base64url(SHA-256(verifier as ASCII)): 43 characters.
std::string pkce_challenge(std::string_view verifier);

}  // namespace fc::cloud
