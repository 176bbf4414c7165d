// The keyed hash behind the asset table's perfect hash. The embedder
// (tools/embed_assets) and the lookup both compile this header, so the two
// always agree on where a path lives.
//
// A path's 64-bit hash under the table's seed yields three values: the bucket,
// and two slot hashes f1 and f2. The bucket's displacement pair (d1, d2) then
// places the path at slot (f1 + d1 * f2 + d2) mod n.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace fc::shell::asset_hash {

// splitmix64's finaliser: a bijective mix of all 64 bits.
constexpr std::uint64_t mix(std::uint64_t x) {
  x ^= x >> 30;
  x *= 0xbf58476d1ce4e5b9ULL;
  x ^= x >> 27;
  x *= 0x94d049bb133111ebULL;
  x ^= x >> 31;
  return x;
}

// Hash of `key` under `seed`; reads bytes one by one, so the result does not
// depend on the machine's byte order.
constexpr std::uint64_t hash64(std::uint64_t seed, std::string_view key) {
  std::uint64_t h = mix(seed ^ (0x9e3779b97f4a7c15ULL * (key.size() + 1)));
  std::size_t i = 0;
  for (; i + 8 <= key.size(); i += 8) {
    std::uint64_t word = 0;
    for (std::size_t b = 0; b < 8; ++b) {
      word |= std::uint64_t(static_cast<unsigned char>(key[i + b])) << (8 * b);
    }
    h = mix(h ^ word) * 0xff51afd7ed558ccdULL;
  }
  std::uint64_t tail = 0;
  for (std::size_t b = 0; i + b < key.size(); ++b) {
    tail |= std::uint64_t(static_cast<unsigned char>(key[i + b])) << (8 * b);
  }
  return mix(h ^ tail ^ (std::uint64_t(key.size()) << 56));
}

struct KeyHash {
  std::uint64_t bucket;  // < bucket count
  std::uint64_t f1;      // < slot count
  std::uint64_t f2;      // < slot count
};

// Both counts must be at least 1 and the slot count below 2^32.
constexpr KeyHash key_hash(std::uint64_t seed, std::string_view key, std::uint64_t bucket_count,
                           std::uint64_t slot_count) {
  const std::uint64_t h = hash64(seed, key);
  return KeyHash{
      mix(h ^ 0x2545f4914f6cdd1dULL) % bucket_count,
      mix(h ^ 0x9fb21c651e98df25ULL) % slot_count,
      mix(h ^ 0xd6e8feb86659fd93ULL) % slot_count,
  };
}

// The slot a displacement pair gives a key. With every factor below 2^32 the
// sum cannot overflow 64 bits.
constexpr std::uint64_t slot_of(const KeyHash& k, std::uint32_t d1, std::uint32_t d2, std::uint64_t slot_count) {
  return (k.f1 + (d1 % slot_count) * k.f2 + (d2 % slot_count)) % slot_count;
}

}  // namespace fc::shell::asset_hash
