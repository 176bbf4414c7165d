#include "base/utf8.h"

#include <cstdint>
#include <cstring>

namespace fc {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// The well-formed range of the byte after `lead`, and the sequence length;
// a length of 0 marks a byte that cannot start a sequence.
struct LeadInfo {
  unsigned char lo, hi;
  int length;
};

LeadInfo lead_info(unsigned char lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return {0x80, 0xBF, 2};
  if (lead == 0xE0) return {0xA0, 0xBF, 3};
  if ((lead >= 0xE1 && lead <= 0xEC) || lead == 0xEE || lead == 0xEF) return {0x80, 0xBF, 3};
  if (lead == 0xED) return {0x80, 0x9F, 3};
  if (lead == 0xF0) return {0x90, 0xBF, 4};
  if (lead >= 0xF1 && lead <= 0xF3) return {0x80, 0xBF, 4};
  if (lead == 0xF4) return {0x80, 0x8F, 4};
  return {0, 0, 0};
}

// How many bytes from `i` form the well-formed part of one sequence: the
// whole sequence when it is complete and valid (then *complete is true),
// else its maximal subpart (at least 1 byte, which is then ill-formed).
std::size_t sequence_at(std::string_view s, std::size_t i, bool* complete) {
  const auto lead = static_cast<unsigned char>(s[i]);
  const LeadInfo info = lead_info(lead);
  *complete = false;
  if (info.length == 0) return 1;
  std::size_t n = 1;
  for (int k = 1; k < info.length; ++k) {
    if (i + n >= s.size()) return n;
    const auto c = static_cast<unsigned char>(s[i + n]);
    const unsigned char lo = k == 1 ? info.lo : 0x80;
    const unsigned char hi = k == 1 ? info.hi : 0xBF;
    if (c < lo || c > hi) return n;
    ++n;
  }
  *complete = true;
  return n;
}

bool all_ascii8(const char* p) {
  std::uint64_t word;
  std::memcpy(&word, p, sizeof word);
  return (word & 0x8080808080808080ULL) == 0;
}

}  // namespace

std::size_t valid_utf8_prefix(std::string_view s) {
  std::size_t i = 0;
  const std::size_t n = s.size();
  while (i < n) {
    if (i + 8 <= n && all_ascii8(s.data() + i)) {
      i += 8;
      continue;
    }
    if (static_cast<unsigned char>(s[i]) < 0x80) {
      ++i;
      continue;
    }
    bool complete = false;
    const std::size_t len = sequence_at(s, i, &complete);
    if (!complete) return i;
    i += len;
  }
  return n;
}

void append_utf8_lossy(std::string& out, std::string_view s) {
  while (!s.empty()) {
    const std::size_t good = valid_utf8_prefix(s);
    out.append(s.data(), good);
    if (good == s.size()) return;
    bool complete = false;
    const std::size_t bad = sequence_at(s, good, &complete);
    out.append(kReplacement);
    s.remove_prefix(good + bad);
  }
}

}  // namespace fc
