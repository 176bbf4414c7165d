/*
 * Unpacks a gzip-compressed tar archive block by block into a folder. Unpacker::run reads a
 * header, checks it and consumes the entry's padded data, so that the next read starts on the next
 * header. Extended headers and long-name entries leave values that apply to the next ordinary
 * entry and are then dropped. Names are cleaned before they are joined to the destination, files
 * and folders are written as they come, and symbolic links are collected and made after the rest.
 * The first error stops the run, and what was written until then stays in the folder.
 */
#include "shell/plugins/update_package.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "base/os_error.h"

namespace fc::shell::plugins {

namespace {

// Tar headers fill one block and entry data is padded to whole blocks, so reads from the archive
// are multiples of this.
constexpr std::size_t kBlock = 512;
// 8 GiB, held against the sum of the sizes the headers declare, before the data is read.
constexpr std::uint64_t kMaxTotalBytes = 8ull << 30;
constexpr std::size_t kMaxEntries = 500000;
// Extended headers and long names are held in memory whole, hence the much smaller limit of 1 MiB.
constexpr std::uint64_t kMaxMetaBytes = 1 << 20;

// Owns the open archive, so each early return in Unpacker::run closes it.
struct GzReader {
  gzFile file = nullptr;
  ~GzReader() {
    if (file != nullptr) gzclose(file);
  }
  // Reads exactly `n` bytes; false at the end of the data or on an error.
  bool read(char* out, std::size_t n) {
    while (n > 0) {
      // gzread takes an unsigned length but returns an int, so large reads are cut into pieces of
      // at most 1 MiB.
      const unsigned chunk = static_cast<unsigned>(std::min<std::size_t>(n, 1 << 20));
      const int got = gzread(file, out, chunk);
      if (got <= 0) return false;
      out += got;
      n -= static_cast<std::size_t>(got);
    }
    return true;
  }
};

// Reads a tar number: leading spaces, octal digits, then nothing but spaces or NULs. "0000644" and
// a NUL give 0644 (420). A field without digits, or one in the binary form some archivers use for
// large sizes, gives nullopt.
std::optional<std::uint64_t> octal(const char* field, std::size_t len) {
  std::uint64_t v = 0;
  std::size_t i = 0;
  while (i < len && field[i] == ' ') ++i;
  bool any = false;
  for (; i < len && field[i] >= '0' && field[i] <= '7'; ++i) {
    // Checked before the shift, which would otherwise push the top three bits out unnoticed.
    if (v > (UINT64_MAX >> 3)) return std::nullopt;
    v = (v << 3) | static_cast<std::uint64_t>(field[i] - '0');
    any = true;
  }
  for (; i < len; ++i)
    if (field[i] != ' ' && field[i] != '\0') return std::nullopt;
  if (!any) return std::nullopt;
  return v;
}

// A name that fills its field has no closing NUL, so the length is bounded by the field.
std::string field_text(const char* field, std::size_t len) { return std::string(field, strnlen(field, len)); }

// The sum is taken with the checksum field itself counted as eight spaces, as it was when the
// archiver computed it. Bytes are added as unsigned, or names with bytes above 127 would give
// another sum.
bool checksum_ok(const std::array<char, kBlock>& h) {
  auto stored = octal(h.data() + 148, 8);
  if (!stored) return false;
  std::uint64_t sum = 0;
  for (std::size_t i = 0; i < kBlock; ++i)
    sum += (i >= 148 && i < 156) ? static_cast<std::uint64_t>(' ') : static_cast<unsigned char>(h[i]);
  return sum == *stored;
}

// "./bin/x/" -> "bin/x"; nullopt for an absolute name, a ".." step or an
// empty step inside the name. The root itself gives "".
std::optional<std::string> clean_name(std::string name) {
  if (name.empty() || name.front() == '/') return std::nullopt;
  std::string out;
  std::size_t pos = 0;
  while (pos <= name.size()) {
    std::size_t slash = name.find('/', pos);
    if (slash == std::string::npos) slash = name.size();
    std::string part = name.substr(pos, slash - pos);
    pos = slash + 1;
    // Leading, doubled and final slashes leave empty parts; "a//./b" comes out as "a/b".
    if (part.empty() || part == ".") continue;
    if (part == "..") return std::nullopt;
    if (part.find('\0') != std::string::npos) return std::nullopt;
    if (!out.empty()) out += '/';
    out += part;
  }
  return out;
}

// Whether a link at `link_name` pointing to `target` stays inside the root.
bool link_stays_inside(const std::string& link_name, const std::string& target) {
  if (target.empty() || target.front() == '/') return false;
  std::vector<std::string> parts;
  std::size_t pos = 0;
  // A relative target starts from the link's own folder: "bin" for "bin/x", "" for a link at the
  // top.
  std::string dir = link_name.substr(0, link_name.rfind('/') == std::string::npos ? 0 : link_name.rfind('/'));
  auto push_all = [&parts](const std::string& path) {
    std::size_t p = 0;
    while (p <= path.size()) {
      std::size_t s = path.find('/', p);
      if (s == std::string::npos) s = path.size();
      std::string part = path.substr(p, s - p);
      p = s + 1;
      if (part.empty() || part == ".") continue;
      if (part == "..") {
        // A ".." with nothing left to remove would step above the root.
        if (parts.empty()) return false;
        parts.pop_back();
      } else {
        parts.push_back(part);
      }
    }
    return true;
  };
  (void)pos;
  // The folder's steps go first and the target's continue from them. For a link "share/x/l", the
  // target "../../bin/a" removes "x" and "share" and ends at "bin/a"; one more ".." is refused.
  return push_all(dir) && push_all(target);
}

// Serves one archive: `total_` and `links_` gather over the run and are not reset.
class Unpacker {
 public:
  explicit Unpacker(std::filesystem::path dest) : dest_(std::move(dest)) {}

  Status run(const std::filesystem::path& archive) {
    GzReader in;
    in.file = gzopen(archive.c_str(), "rb");
    if (in.file == nullptr) return fail("cannot open the update package: " + os_error_text(errno));
    // zlib accepts a buffer size only before the first read.
    gzbuffer(in.file, 1 << 16);
    // Values from metadata entries wait here for the next ordinary entry, where they override the
    // header's own fields.
    std::optional<std::string> long_name, long_link;
    std::optional<std::uint64_t> pax_size;
    std::size_t entries = 0;
    std::array<char, kBlock> h{};
    for (;;) {
      // The archive has to end with a zero block, so running out of data here is an error.
      if (!in.read(h.data(), kBlock)) return fail("the update package is truncated");
      if (std::all_of(h.begin(), h.end(), [](char c) { return c == 0; })) break;  // end of the archive
      if (!checksum_ok(h)) return fail("the update package is damaged (bad header checksum)");
      if (++entries > kMaxEntries) return fail("the update package has too many entries");
      const char type = h[156];
      auto size = octal(h.data() + 124, 12);
      if (!size) return fail("the update package is damaged (bad entry size)");
      if (pax_size) size = pax_size;
      // Cannot overflow: the total is at most 8 GiB before the addition, and a size is below 2^36
      // from the header or 10^18 from an extended one.
      total_ += *size;
      if (total_ > kMaxTotalBytes) return fail("the update package is too large");

      // These entries describe others and create nothing. The records of a 'g' entry are read past
      // but not applied.
      if (type == 'x' || type == 'g' || type == 'L' || type == 'K') {
        if (*size > kMaxMetaBytes) return fail("the update package has an oversized header");
        std::string data;
        if (auto s = read_data(in, *size, &data); !s) return s;
        if (type == 'L') long_name = field_text(data.data(), data.size());
        if (type == 'K') long_link = field_text(data.data(), data.size());
        if (type == 'x') {
          if (auto s = read_pax(data, long_name, long_link, pax_size); !s) return s;
        }
        continue;
      }

      std::string raw_name = field_text(h.data(), 100);
      const bool ustar = std::memcmp(h.data() + 257, "ustar\0", 6) == 0;
      // The prefix counts only with the exact POSIX magic; the GNU format writes "ustar " and uses
      // these bytes for other things.
      if (ustar && h[345] != '\0') raw_name = field_text(h.data() + 345, 155) + "/" + raw_name;
      if (long_name) raw_name = *long_name;
      std::string link = long_link ? *long_link : field_text(h.data() + 157, 100);
      // Cleared before the entry is handled, so that they cannot carry over to the one after it.
      long_name.reset();
      long_link.reset();
      pax_size.reset();
      auto name = clean_name(raw_name);
      if (!name) return fail("the update package holds an unsafe name: " + raw_name);
      auto mode = octal(h.data() + 100, 8).value_or(0644);

      switch (type) {
        case '0':
        case '\0':
        case '7': {
          if (name->empty()) return fail("the update package holds a file without a name");
          if (auto s = write_file(in, *name, *size, mode); !s) return s;
          break;
        }
        case '5':
          if (*size != 0) return fail("the update package is damaged (a folder with data)");
          // An entry for the root, such as "./", needs nothing made, as the destination exists
          // already.
          if (!name->empty())
            if (auto s = make_dirs(*name); !s) return s;
          break;
        case '2':
          if (name->empty() || !link_stays_inside(*name, link))
            return fail("the update package holds a link that leaves it: " + raw_name + " -> " + link);
          links_.push_back({*name, link});
          if (auto s = skip(in, *size); !s) return s;
          break;
        default: return fail("the update package holds an entry of unsupported type: " + raw_name);
      }
    }
    // Links last, so that no entry is ever written through one.
    for (const auto& [name, target] : links_) {
      // The lstat in make_dirs sees a link rather than its target, so a link placed below one made
      // earlier in this loop is refused.
      if (auto s = make_parent(name); !s) return s;
      if (::symlink(target.c_str(), (dest_ / name).c_str()) != 0)
        return fail("cannot unpack " + name + ": " + os_error_text(errno));
    }
    return {};
  }

 private:
  // Each record is "<length> <key>=<value>" and a line end, and the length counts the whole
  // record, its own digits included: "12 path=a/b" with its line end is 12 bytes. A later record
  // with the same key replaces the earlier value.
  static Status read_pax(const std::string& data, std::optional<std::string>& name, std::optional<std::string>& link,
                         std::optional<std::uint64_t>& size) {
    std::size_t pos = 0;
    while (pos < data.size()) {
      std::size_t space = data.find(' ', pos);
      if (space == std::string::npos) return fail("the update package has a malformed extended header");
      std::size_t len = 0;
      for (std::size_t i = pos; i < space; ++i) {
        // The bound on `len` keeps the multiplication below from overflowing on a long run of
        // digits.
        if (data[i] < '0' || data[i] > '9' || len > kMaxMetaBytes)
          return fail("the update package has a malformed extended header");
        len = len * 10 + static_cast<std::size_t>(data[i] - '0');
      }
      // Only digits stand before the space, so a line end found at the last byte lies after it and
      // the length taken below cannot go under zero.
      if (len == 0 || pos + len > data.size() || data[pos + len - 1] != '\n')
        return fail("the update package has a malformed extended header");
      std::string record = data.substr(space + 1, pos + len - 1 - (space + 1));
      pos += len;
      auto eq = record.find('=');
      if (eq == std::string::npos) continue;
      std::string key = record.substr(0, eq), value = record.substr(eq + 1);
      if (key == "path") name = value;
      if (key == "linkpath") link = value;
      if (key == "size") {
        std::uint64_t v = 0;
        // Eighteen decimal digits always fit in 64 bits.
        if (value.empty() || value.size() > 18) return fail("the update package has a malformed extended header");
        for (char c : value) {
          if (c < '0' || c > '9') return fail("the update package has a malformed extended header");
          v = v * 10 + static_cast<std::uint64_t>(c - '0');
        }
        size = v;
      }
    }
    return {};
  }

  static Status skip(GzReader& in, std::uint64_t size) { return read_data(in, size, nullptr); }

  // Reads whole blocks but keeps only `size` bytes: for 700 it reads two blocks, appends 512 and
  // 188 bytes and drops 324 of padding. A null `out` drops everything.
  static Status read_data(GzReader& in, std::uint64_t size, std::string* out) {
    std::array<char, kBlock> block{};
    std::uint64_t left = size;
    while (left > 0) {
      if (!in.read(block.data(), kBlock)) return fail("the update package is truncated");
      const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(left, kBlock));
      if (out != nullptr) out->append(block.data(), n);
      left -= n;
    }
    return {};
  }

  // Makes each leading folder in turn: "share", "share/a", "share/a/b". Existing folders are kept,
  // and a link in the way counts as a file. `name` must come from clean_name.
  Status make_dirs(const std::string& name) {
    std::string sofar;
    std::size_t pos = 0;
    while (pos <= name.size()) {
      std::size_t slash = name.find('/', pos);
      if (slash == std::string::npos) slash = name.size();
      sofar = name.substr(0, slash);
      pos = slash + 1;
      const auto full = dest_ / sofar;
      struct stat st {};
      if (::lstat(full.c_str(), &st) == 0) {
        if (!S_ISDIR(st.st_mode)) return fail("the update package puts a folder over a file: " + sofar);
        continue;
      }
      if (::mkdir(full.c_str(), 0755) != 0) return fail("cannot unpack " + sofar + ": " + os_error_text(errno));
    }
    return {};
  }

  Status make_parent(const std::string& name) {
    auto slash = name.rfind('/');
    if (slash == std::string::npos) return {};
    return make_dirs(name.substr(0, slash));
  }

  Status write_file(GzReader& in, const std::string& name, std::uint64_t size, std::uint64_t mode) {
    if (auto s = make_parent(name); !s) return s;
    const auto full = dest_ / name;
    // Of the archived mode only the question whether it is executable survives; set-user-id and
    // write bits for others are dropped.
    const mode_t perms = (mode & 0111) != 0 ? 0755 : 0644;
    // O_EXCL makes a repeated name fail instead of overwriting the first file.
    int fd = ::open(full.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, perms);
    if (fd < 0) {
      if (errno == EEXIST) return fail("the update package lists " + name + " twice");
      return fail("cannot unpack " + name + ": " + os_error_text(errno));
    }
    std::array<char, kBlock * 128> buf{};
    std::uint64_t left = size;
    Status result;
    while (left > 0 && result) {
      // Reading includes the padding, writing does not. With 70000 bytes left, the first round
      // reads and writes 65536; the second reads 4608 (nine blocks) and writes 4464.
      const std::uint64_t padded = (left + kBlock - 1) / kBlock * kBlock;
      const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(padded, buf.size()));
      if (!in.read(buf.data(), want)) {
        result = fail("the update package is truncated");
        break;
      }
      std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(left, want));
      const char* p = buf.data();
      left -= n;
      while (n > 0) {
        const ssize_t w = ::write(fd, p, n);
        if (w < 0) {
          if (errno == EINTR) continue;
          result = fail("cannot unpack " + name + ": " + os_error_text(errno));
          break;
        }
        p += w;
        n -= static_cast<std::size_t>(w);
      }
    }
    // close can report a write error that came late; an earlier error is kept in its place.
    if (::close(fd) != 0 && result) result = fail("cannot unpack " + name + ": " + os_error_text(errno));
    return result;
  }

  std::filesystem::path dest_;
  std::uint64_t total_ = 0;
  std::vector<std::pair<std::string, std::string>> links_;
};

}  // namespace

Status unpack_package(const std::filesystem::path& archive, const std::filesystem::path& dest) {
  return Unpacker(dest).run(archive);
}

}  // namespace fc::shell::plugins
