#include "cloud_service/gzip_fixtures.h"

#include <zlib.h>

#include <algorithm>
#include <cstddef>
#include <optional>
#include <stdexcept>

namespace fc::fakes::gz {
namespace {

// The window (its log2) that holds all of a text of `size` bytes, at most
// zlib's largest.
int window_bits(std::size_t size) {
  int bits = 9;
  while (bits < MAX_WBITS && (std::size_t{1} << bits) < size) ++bits;
  return bits;
}

class Writer {
 public:
  // `size`, when known, is all the text to come: a small text gets a window
  // and hash table its size. The fake service compresses each page it sends,
  // thousands of one-hand pages in a restore, and setting up and clearing
  // the largest ones (some 400 KB) was most of its work there.
  explicit Writer(int level = 9, std::optional<std::size_t> size = std::nullopt) {
    const int bits = size ? window_bits(*size) : MAX_WBITS;
    const int mem_level = std::max(1, bits - 6);
    if (deflateInit2(&zs_, level, Z_DEFLATED, 16 + bits, mem_level, Z_DEFAULT_STRATEGY) != Z_OK) {
      throw std::runtime_error("deflateInit2");
    }
  }
  ~Writer() { deflateEnd(&zs_); }

  void add(std::string_view data, bool finish) {
    zs_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    zs_.avail_in = static_cast<uInt>(data.size());
    int ret;
    do {
      char buf[65536];
      zs_.next_out = reinterpret_cast<Bytef*>(buf);
      zs_.avail_out = sizeof buf;
      ret = deflate(&zs_, finish ? Z_FINISH : Z_NO_FLUSH);
      out_.append(buf, sizeof buf - zs_.avail_out);
    } while (zs_.avail_out == 0 || (finish && ret != Z_STREAM_END));
  }

  std::string take() { return std::move(out_); }

 private:
  z_stream zs_{};
  std::string out_;
};

}  // namespace

std::string gzip(std::string_view text) {
  Writer w(9, text.size());
  w.add(text, true);
  return w.take();
}

std::string two_members(std::string_view first, std::string_view second) { return gzip(first) + gzip(second); }

std::string with_bad_crc(std::string_view text) {
  std::string out = gzip(text);
  out[out.size() - 8] = static_cast<char>(out[out.size() - 8] ^ 0x5A);
  return out;
}

std::string with_bad_length(std::string_view text) {
  std::string out = gzip(text);
  out[out.size() - 4] = static_cast<char>(out[out.size() - 4] ^ 0x01);
  return out;
}

std::string padded(std::string_view prefix, char fill, std::size_t size) {
  Writer w(Z_BEST_SPEED);
  w.add(prefix.substr(0, std::min(prefix.size(), size)), false);
  const std::string chunk(1 << 20, fill);
  std::size_t left = size > prefix.size() ? size - prefix.size() : 0;
  while (left > 0) {
    const std::size_t n = std::min(left, chunk.size());
    w.add(std::string_view(chunk).substr(0, n), false);
    left -= n;
  }
  w.add({}, true);
  return w.take();
}

std::optional<std::string> gunzip(std::string_view data, std::size_t limit) {
  z_stream zs{};
  if (inflateInit2(&zs, 16 + MAX_WBITS) != Z_OK) return std::nullopt;
  std::string out;
  zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  zs.avail_in = static_cast<uInt>(data.size());
  bool ok = !data.empty();
  while (ok) {
    char buf[65536];
    zs.next_out = reinterpret_cast<Bytef*>(buf);
    zs.avail_out = sizeof buf;
    const int ret = inflate(&zs, Z_NO_FLUSH);
    out.append(buf, sizeof buf - zs.avail_out);
    if (out.size() > limit) {
      ok = false;
    } else if (ret == Z_STREAM_END) {
      if (zs.avail_in == 0) break;
      ok = inflateReset(&zs) == Z_OK;  // a further member follows
    } else if (ret != Z_OK || (zs.avail_in == 0 && zs.avail_out != 0)) {
      ok = false;  // damaged, or cut short
    }
  }
  inflateEnd(&zs);
  if (!ok) return std::nullopt;
  return out;
}

}  // namespace fc::fakes::gz
