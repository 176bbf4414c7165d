/*
 * Makes random tokens and derives the challenge from a verifier. random_token and pkce_challenge
 * both pass raw bytes through base64url, whose alphabet needs no escaping in a URL.
 */
#include "cloud/auth/pkce.h"

#include <openssl/sha.h>

#include <vector>

#include "platform/random.h"

namespace fc::cloud {

std::string base64url(std::span<const std::uint8_t> bytes) {
  static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
  std::string out;
  // Four characters per three bytes, rounded up for a partial group: 32 bytes give (128 + 2) / 3 =
  // 43.
  out.reserve((bytes.size() * 4 + 2) / 3);
  std::size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    const std::uint32_t v = (bytes[i] << 16) | (bytes[i + 1] << 8) | bytes[i + 2];
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
    out += kAlphabet[(v >> 6) & 63];
    out += kAlphabet[v & 63];
  }
  const std::size_t rest = bytes.size() - i;
  // One leftover byte fills two characters, the second padded with four zero bits; two leftover
  // bytes fill three. No "=" is added.
  if (rest == 1) {
    const std::uint32_t v = bytes[i] << 16;
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
  } else if (rest == 2) {
    const std::uint32_t v = (bytes[i] << 16) | (bytes[i + 1] << 8);
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
    out += kAlphabet[(v >> 6) & 63];
  }
  return out;
}

Result<std::string> random_token(std::size_t n) {
  std::vector<std::uint8_t> bytes(n);
  if (auto filled = platform::random_bytes(bytes); !filled) return fail(filled.error());
  std::string token = base64url(bytes);
  std::fill(bytes.begin(), bytes.end(), 0);
  return token;
}

std::string pkce_challenge(std::string_view verifier) {
  std::uint8_t digest[SHA256_DIGEST_LENGTH];
  SHA256(reinterpret_cast<const unsigned char*>(verifier.data()), verifier.size(), digest);
  return base64url(digest);
}

}  // namespace fc::cloud
