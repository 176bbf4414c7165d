/*
 * Reads update keys and signatures from their text form and checks a package digest against them
 * with Ed25519. Both forms are Base64 around a few lines, some of which are Base64 again; the
 * parsers split them into key id, key or signature bytes, and trusted comment. Blake2b512 makes a
 * digest from data passed in pieces. verify_update_signature compares the key ids, then checks the
 * signature over the digest and last the one over the trusted comment. Fields taken with
 * trusted_field are vouched for only after that has succeeded.
 */
#include "shell/plugins/update_signature.h"

#include <openssl/evp.h>

#include <vector>

namespace fc::shell::plugins {

namespace {

constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr std::string_view kUntrusted = "untrusted comment: ";
constexpr std::string_view kTrusted = "trusted comment: ";

int b64_value(char c) {
  auto pos = kAlphabet.find(c);
  return pos == std::string_view::npos ? -1 : static_cast<int>(pos);
}

// Lines of a small text; a final line end is allowed, "\r\n" counts as one.
std::vector<std::string_view> lines_of(std::string_view text) {
  std::vector<std::string_view> out;
  while (!text.empty()) {
    auto nl = text.find('\n');
    // The lines are views into `text`, so the caller's decoded string must outlive them.
    std::string_view line = text.substr(0, nl);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    out.push_back(line);
    if (nl == std::string_view::npos) break;
    text.remove_prefix(nl + 1);
  }
  return out;
}

bool starts_with(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

// Ed25519 takes no separate digest, hence the null digest argument, and OpenSSL verifies it in a
// single call over the whole message. Failures of the library and wrong signatures both give
// false.
bool ed25519_verify(const std::array<std::uint8_t, 32>& key, std::span<const std::uint8_t> sig,
                    std::span<const std::uint8_t> message) {
  EVP_PKEY* pkey = EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, key.data(), key.size());
  if (pkey == nullptr) return false;
  EVP_MD_CTX* ctx = EVP_MD_CTX_new();
  bool ok = ctx != nullptr && EVP_DigestVerifyInit(ctx, nullptr, nullptr, nullptr, pkey) == 1 &&
            EVP_DigestVerify(ctx, sig.data(), sig.size(), message.data(), message.size()) == 1;
  // Accepts null, so a failed allocation needs no branch of its own.
  EVP_MD_CTX_free(ctx);
  EVP_PKEY_free(pkey);
  return ok;
}

}  // namespace

std::optional<std::string> base64_decode(std::string_view text) {
  while (!text.empty() && text.back() == '=') text.remove_suffix(1);
  // Four characters carry three bytes; one character left over has 6 bits, too few for a byte.
  if (text.size() % 4 == 1) return std::nullopt;
  std::string out;
  out.reserve(text.size() * 3 / 4);
  std::uint32_t acc = 0;
  int bits = 0;
  for (char c : text) {
    const int v = b64_value(c);
    if (v < 0) return std::nullopt;
    // Old bits shift out at the top of `acc`; only the lowest `bits` are still waiting for output.
    acc = (acc << 6) | static_cast<std::uint32_t>(v);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out.push_back(static_cast<char>((acc >> bits) & 0xFF));
    }
  }
  // Leftover bits of the last character must be zero (one encoding per text).
  if (bits > 0 && (acc & ((1u << bits) - 1)) != 0) return std::nullopt;
  return out;
}

std::string base64_encode(std::string_view bytes) {
  std::string out;
  std::size_t i = 0;
  for (; i + 2 < bytes.size(); i += 3) {
    const std::uint32_t n = (static_cast<std::uint8_t>(bytes[i]) << 16) |
                            (static_cast<std::uint8_t>(bytes[i + 1]) << 8) | static_cast<std::uint8_t>(bytes[i + 2]);
    for (int s = 18; s >= 0; s -= 6) out.push_back(kAlphabet[(n >> s) & 63]);
  }
  const std::size_t rest = bytes.size() - i;
  // One or two bytes remain and are filled up with zero bits: "M" becomes "TQ==", two bytes end in
  // one "=".
  if (rest > 0) {
    std::uint32_t n = static_cast<std::uint8_t>(bytes[i]) << 16;
    if (rest == 2) n |= static_cast<std::uint8_t>(bytes[i + 1]) << 8;
    out.push_back(kAlphabet[(n >> 18) & 63]);
    out.push_back(kAlphabet[(n >> 12) & 63]);
    out.push_back(rest == 2 ? kAlphabet[(n >> 6) & 63] : '=');
    out.push_back('=');
  }
  return out;
}

std::string key_id_text(const KeyId& id) {
  static constexpr char digits[] = "0123456789ABCDEF";
  std::string out;
  // Stored little-endian, shown as one 64-bit number.
  for (auto it = id.rbegin(); it != id.rend(); ++it) {
    out += digits[*it >> 4];
    out += digits[*it & 15];
  }
  return out;
}

// The outer Base64 holds a comment line and a key line. The key line decodes to 42 bytes: the
// two-letter tag "Ed", 8 bytes of key id and 32 of key.
Result<UpdateKey> parse_update_key(std::string_view base64_text) {
  auto text = base64_decode(base64_text);
  if (!text) return fail("the update public key is not Base64");
  auto lines = lines_of(*text);
  if (lines.size() != 2 || !starts_with(lines[0], kUntrusted))
    return fail("the update public key is not a comment line and a key line");
  auto raw = base64_decode(lines[1]);
  if (!raw || raw->size() != 2 + 8 + 32 || raw->substr(0, 2) != "Ed")
    return fail("the update public key line is not an Ed25519 key");
  UpdateKey key;
  std::copy(raw->begin() + 2, raw->begin() + 10, key.id.begin());
  std::copy(raw->begin() + 10, raw->end(), key.key.begin());
  return key;
}

// Expects four lines: a comment, the signature (tag, 8 bytes of key id, 64 of signature), the
// trusted comment and the 64-byte signature over it.
Result<UpdateSignature> parse_update_signature(std::string_view base64_text) {
  if (base64_text.empty()) return fail("the update is not signed");
  auto text = base64_decode(base64_text);
  if (!text) return fail("the update signature is not Base64");
  auto lines = lines_of(*text);
  if (lines.size() != 4 || !starts_with(lines[0], kUntrusted) || !starts_with(lines[2], kTrusted))
    return fail("the update signature is not in the signature format");
  auto sig = base64_decode(lines[1]);
  if (!sig || sig->size() != 2 + 8 + 64) return fail("the update signature line is malformed");
  // The tag differs from the key's "Ed" in its second letter: "ED" marks a signature made over the
  // file's digest, which is what verify_update_signature is given.
  if (sig->substr(0, 2) != "ED") return fail("the update signature uses an unknown algorithm");
  auto global = base64_decode(lines[3]);
  if (!global || global->size() != 64) return fail("the update signature's trusted comment signature is malformed");
  UpdateSignature out;
  std::copy(sig->begin() + 2, sig->begin() + 10, out.key_id.begin());
  std::copy(sig->begin() + 10, sig->end(), out.signature.begin());
  // Copied, since the line is a view into `text`, which ends with this function.
  out.trusted_comment = std::string(lines[2].substr(kTrusted.size()));
  std::copy(global->begin(), global->end(), out.global_signature.begin());
  return out;
}

Status verify_update_signature(const UpdateKey& key, const UpdateSignature& sig, const Digest512& digest) {
  // Checked first so that a different key is reported by its id and not as a damaged package.
  if (sig.key_id != key.id)
    return fail("the update is signed with key " + key_id_text(sig.key_id) + ", not with the configured key " +
                key_id_text(key.id));
  if (!ed25519_verify(key.key, sig.signature, digest)) return fail("the update package's signature is not valid");
  // The second signature covers the first signature's bytes followed by the comment, which ties
  // the comment to this package.
  std::vector<std::uint8_t> signed_comment(sig.signature.begin(), sig.signature.end());
  signed_comment.insert(signed_comment.end(), sig.trusted_comment.begin(), sig.trusted_comment.end());
  if (!ed25519_verify(key.key, sig.global_signature, signed_comment))
    return fail("the update signature's trusted comment is not valid");
  return {};
}

// Finds the first "name:value" among fields split at spaces and tabs: "file" in "timestamp:1
// file:a.tar.gz" gives "a.tar.gz". "file:" gives an empty text, and no match gives nullopt.
std::optional<std::string> trusted_field(std::string_view comment, std::string_view name) {
  std::size_t pos = 0;
  while (pos < comment.size()) {
    while (pos < comment.size() && (comment[pos] == ' ' || comment[pos] == '\t')) ++pos;
    std::size_t end = pos;
    while (end < comment.size() && comment[end] != ' ' && comment[end] != '\t') ++end;
    std::string_view field = comment.substr(pos, end - pos);
    if (field.size() > name.size() && field.substr(0, name.size()) == name && field[name.size()] == ':')
      return std::string(field.substr(name.size() + 1));
    pos = end;
  }
  return std::nullopt;
}

// Keeps the OpenSSL context behind `ctx_` and frees it with the object.
struct Blake2b512::Ctx {
  EVP_MD_CTX* md = EVP_MD_CTX_new();
  ~Ctx() { EVP_MD_CTX_free(md); }
};

Blake2b512::Blake2b512() : ctx_(std::make_unique<Ctx>()) { EVP_DigestInit_ex(ctx_->md, EVP_blake2b512(), nullptr); }
// Defined here, where Ctx is complete, because destroying `ctx_` needs its destructor.
Blake2b512::~Blake2b512() = default;

void Blake2b512::update(std::span<const char> bytes) { EVP_DigestUpdate(ctx_->md, bytes.data(), bytes.size()); }

// Ends the digest: OpenSSL allows no further update or finish on the context without a new init,
// so use one object per digest.
Digest512 Blake2b512::finish() {
  Digest512 out{};
  unsigned int n = 0;
  EVP_DigestFinal_ex(ctx_->md, out.data(), &n);
  return out;
}

}  // namespace fc::shell::plugins
