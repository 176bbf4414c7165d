// Update package signatures.
//
// The public key (the updater's `pubkey` setting) is Base64 of a two-line
// text: "untrusted comment: <text>", then Base64 of "Ed", the 8-byte key id
// and the 32-byte Ed25519 public key.
//
// A signature (the manifest's `signature`) is Base64 of a four-line text:
//   untrusted comment: <text>
//   Base64 of "ED", the 8-byte key id and the 64-byte Ed25519 signature of
//     the BLAKE2b-512 digest of the package
//   trusted comment: <text>
//   Base64 of the 64-byte Ed25519 signature of the package signature
//     followed by the trusted comment's text
// docs/updates.md describes the formats in full.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "base/result.h"

namespace fc::shell::plugins {

using KeyId = std::array<std::uint8_t, 8>;
using Digest512 = std::array<std::uint8_t, 64>;

struct UpdateKey {
  KeyId id{};
  std::array<std::uint8_t, 32> key{};
};

struct UpdateSignature {
  KeyId key_id{};
  std::array<std::uint8_t, 64> signature{};
  std::string trusted_comment;
  std::array<std::uint8_t, 64> global_signature{};
};

// Strict Base64 (standard alphabet, padding optional, no blanks).
std::optional<std::string> base64_decode(std::string_view text);
std::string base64_encode(std::string_view bytes);

// The key id as it is shown: 16 upper-case hex digits ("A5341B12CE9118A6").
std::string key_id_text(const KeyId& id);

Result<UpdateKey> parse_update_key(std::string_view base64_text);
Result<UpdateSignature> parse_update_signature(std::string_view base64_text);

// Checks the key id, the package signature over `digest` and the trusted
// comment's signature.
Status verify_update_signature(const UpdateKey& key, const UpdateSignature& sig, const Digest512& digest);

// The value of field `name` ("version") in a trusted comment made of
// blank-separated "name:value" fields.
std::optional<std::string> trusted_field(std::string_view comment, std::string_view name);

// BLAKE2b-512, fed in pieces.
class Blake2b512 {
 public:
  Blake2b512();
  ~Blake2b512();
  Blake2b512(const Blake2b512&) = delete;
  Blake2b512& operator=(const Blake2b512&) = delete;
  void update(std::span<const char> bytes);
  Digest512 finish();

 private:
  struct Ctx;
  std::unique_ptr<Ctx> ctx_;
};

}  // namespace fc::shell::plugins
