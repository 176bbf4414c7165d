#include "cloud/exchange.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include "base/data_root.h"
#include "base/unique_fd.h"
#include "base/utf8.h"
#include "cloud/json_read.h"

namespace fc::cloud {
namespace {

constexpr std::string_view EXCHANGE_SUFFIX = ".json.gz";

CloudError error(std::string_view code) { return CloudError::make(std::string(code)); }

// The canonical form of `path` (links resolved, "." and ".." gone); it must exist.
std::optional<std::string> canonical(const std::string& path) {
  if (path.empty()) return std::nullopt;
  char* real = ::realpath(path.c_str(), nullptr);
  if (real == nullptr) return std::nullopt;
  std::string out(real);
  std::free(real);
  return out;
}

std::vector<std::string_view> components(std::string_view path) {
  std::vector<std::string_view> out;
  while (!path.empty()) {
    const auto slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    if (!part.empty() && part != ".") out.push_back(part);
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return out;
}

// The last component of `path` and the folder part before it, read the way
// path components are: repeated "/" and inner "." components don't count. A
// path whose last component is "..", "." or the root has no file name.
struct SplitPath {
  std::string folder;
  std::string name;
};
std::optional<SplitPath> split_path(std::string_view path) {
  const bool absolute = !path.empty() && path.front() == '/';
  const bool leading_dot = path == "." || path.substr(0, 2) == "./";
  std::vector<std::string_view> parts = components(path);
  if (parts.empty() || parts.back() == "..") return std::nullopt;
  SplitPath out;
  out.name = std::string(parts.back());
  parts.pop_back();
  if (absolute) out.folder = "/";
  else if (leading_dot) out.folder = parts.empty() ? "." : "./";
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) out.folder += '/';
    out.folder += parts[i];
  }
  return out;
}

// The canonical data root; the cloud folder looks for no older data folder.
std::optional<std::string> data_root(const EnvLookup& env) {
  const auto found = find_data_root(env);
  if (!found) return std::nullopt;
  return canonical(found->root.string());
}

// "<dir>/<name>" of a resolved path (canonical folder joined with a name).
SplitPath split_resolved(const std::string& resolved) {
  const auto slash = resolved.rfind('/');
  if (slash == std::string::npos) return {".", resolved};
  return {slash == 0 ? "/" : resolved.substr(0, slash), resolved.substr(slash + 1)};
}

const nlohmann::json& page_data(const nlohmann::json& value) {
  if (value.is_object()) {
    if (auto it = value.find("data"); it != value.end()) return *it;
  }
  return value;
}

// The first gzip member of `body`, inflated to at most PAGE_INFLATE_MAX bytes.
struct Inflated {
  // Grown as the text comes, left uninitialised: a page is mostly far below
  // the limit, and room for the whole limit would cost each page an
  // allocation (and a release) of that size.
  std::unique_ptr<char[]> bytes;
  std::size_t size = 0;
  std::size_t capacity = 0;
  std::string_view view() const { return {bytes.get(), size}; }

  // Twice the room, up to the limit; what is there is kept.
  void grow() {
    const std::size_t next = std::min(PAGE_INFLATE_MAX, capacity * 2);
    auto larger = std::unique_ptr<char[]>(new char[next]);
    std::memcpy(larger.get(), bytes.get(), size);
    bytes = std::move(larger);
    capacity = next;
  }
};

// Room to start with: gzip'd text is usually a few times smaller than the text.
constexpr std::size_t INFLATE_FIRST_ROOM = 64 * 1024;

std::optional<Inflated> inflate_first_member(std::string_view body) {
  z_stream zs{};
  if (inflateInit2(&zs, 16 + MAX_WBITS) != Z_OK) return std::nullopt;
  struct Guard {
    z_stream* zs;
    ~Guard() { inflateEnd(zs); }
  } guard{&zs};

  const auto* in = reinterpret_cast<const Bytef*>(body.data());
  std::size_t in_left = body.size();
  const std::size_t first =
      std::min(PAGE_INFLATE_MAX, std::max(INFLATE_FIRST_ROOM, std::min(body.size(), PAGE_INFLATE_MAX / 8) * 8));
  Inflated out{std::unique_ptr<char[]>(new char[first]), 0, first};
  for (;;) {
    if (zs.avail_in == 0 && in_left > 0) {
      const std::size_t n = std::min<std::size_t>(in_left, UINT_MAX);
      zs.next_in = const_cast<Bytef*>(in);
      zs.avail_in = static_cast<uInt>(n);
      in += n;
      in_left -= n;
    }
    if (out.size == PAGE_INFLATE_MAX) {
      // The limit is reached: the member either ends right here (its
      // checksum is then checked like any other) or goes on, and is cut.
      Bytef probe;
      zs.next_out = &probe;
      zs.avail_out = 1;
      const int ret = inflate(&zs, Z_NO_FLUSH);
      if (ret == Z_STREAM_END && zs.avail_out == 1) return out;
      if (zs.avail_out == 0) return out;  // more output: cut
      if (ret == Z_OK) continue;          // consumed input only (a block header)
      return std::nullopt;
    }
    if (out.size == out.capacity) out.grow();
    zs.next_out = reinterpret_cast<Bytef*>(out.bytes.get() + out.size);
    zs.avail_out = static_cast<uInt>(out.capacity - out.size);
    const int ret = inflate(&zs, Z_NO_FLUSH);
    out.size = out.capacity - zs.avail_out;
    if (ret == Z_STREAM_END) return out;
    if (ret == Z_OK) continue;
    if (ret == Z_BUF_ERROR && zs.avail_out == 0) continue;  // full: more room, or the probe
    return std::nullopt;  // corrupt data, bad checksum, or the body ended inside the member
  }
}

}  // namespace

std::string_view exchange_dir_name(ExchangeDir dir) {
  switch (dir) {
    case ExchangeDir::NotesOut: return "notes-out";
    case ExchangeDir::BackupOut: return "backup-out";
    case ExchangeDir::NotesIn: return "notes-in";
    case ExchangeDir::RestoreIn: return "restore-in";
  }
  return "";
}

Result<std::string, CloudError> resolve_cloud_file(std::string_view path, ExchangeDir dir, bool must_exist,
                                                   const EnvLookup& env) {
  const auto bad = fail(error(codes::BAD_PATH));
  // Every system call below would read the path cut at a NUL byte.
  if (path.find('\0') != std::string_view::npos) return bad;
  const auto root = data_root(env);
  if (!root) return bad;

  const auto split = split_path(path);
  if (!split || !is_valid_utf8(split->name)) return bad;
  const std::string& name = split->name;
  if (name.size() < EXCHANGE_SUFFIX.size() ||
      name.compare(name.size() - EXCHANGE_SUFFIX.size(), EXCHANGE_SUFFIX.size(), EXCHANGE_SUFFIX) != 0 ||
      name.front() == '.' || name.find_first_of("/\\") != std::string::npos) {
    return bad;
  }

  const auto folder = canonical(split->folder);
  if (!folder) return bad;
  const auto folder_parts = components(*folder);
  if (folder_parts.size() < 2 || folder_parts.back() != exchange_dir_name(dir) ||
      folder_parts[folder_parts.size() - 2] != "cloud") {
    return bad;
  }
  const auto root_parts = components(*root);
  if (root_parts.size() > folder_parts.size()) return bad;
  for (std::size_t i = 0; i < root_parts.size(); ++i) {
    if (root_parts[i] != folder_parts[i]) return bad;
  }

  std::string resolved = *folder + (folder->back() == '/' ? "" : "/") + name;
  if (must_exist) {
    const auto real = canonical(resolved);
    if (!real || components(*real) != components(resolved)) return bad;
    struct stat st;
    if (::stat(real->c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return bad;
  }
  return resolved;
}

Result<std::string, CloudError> read_upload_file(const std::string& resolved, std::uint64_t max_size,
                                                 std::string_view too_large_code, const UploadReadHook& before_read) {
  const auto bad = fail(error(codes::BAD_PATH));
  const SplitPath parts = split_resolved(resolved);
  UniqueFd dir(::open(parts.folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (dir.get() < 0) return bad;
  UniqueFd file(::openat(dir.get(), parts.name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (file.get() < 0) return bad;
  struct stat st;
  // A file with another name elsewhere (a hard link) may not be the worker's.
  if (::fstat(file.get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_nlink != 1) return bad;
  const auto size = static_cast<std::uint64_t>(st.st_size);
  if (size > max_size) return fail(error(too_large_code));
  if (before_read) before_read();

  // Exactly the checked size, or nothing: a file that shrank or grew since
  // the check (still being written, say) would go out as a cut-off gzip.
  std::string bytes(static_cast<std::size_t>(size), '\0');
  std::size_t got = 0;
  while (got < bytes.size()) {
    const ssize_t n = ::read(file.get(), bytes.data() + got, bytes.size() - got);
    if (n < 0) {
      if (errno == EINTR) continue;
      return bad;
    }
    if (n == 0) return bad;  // shrank
    got += static_cast<std::size_t>(n);
  }
  char more;
  ssize_t n;
  do {
    n = ::read(file.get(), &more, 1);
  } while (n < 0 && errno == EINTR);
  if (n != 0) return bad;  // grew, or the read failed
  return bytes;
}

std::optional<std::string> gzip_bytes(std::string_view text) {
  z_stream zs{};
  if (deflateInit2(&zs, 6, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) return std::nullopt;
  struct Guard {
    z_stream* zs;
    ~Guard() { deflateEnd(zs); }
  } guard{&zs};

  static constexpr unsigned char HEADER[10] = {0x1F, 0x8B, 0x08, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFF};
  std::string out(reinterpret_cast<const char*>(HEADER), sizeof HEADER);
  const std::size_t start = out.size();
  out.resize(start + deflateBound(&zs, text.size()) + 16);

  const auto* in = reinterpret_cast<const Bytef*>(text.data());
  std::size_t in_left = text.size();
  zs.next_out = reinterpret_cast<Bytef*>(out.data() + start);
  std::size_t out_left = out.size() - start;
  uLong crc = crc32(0L, Z_NULL, 0);
  int ret = Z_OK;
  while (ret != Z_STREAM_END) {
    if (zs.avail_in == 0 && in_left > 0) {
      const std::size_t n = std::min<std::size_t>(in_left, UINT_MAX);
      zs.next_in = const_cast<Bytef*>(in);
      zs.avail_in = static_cast<uInt>(n);
      crc = crc32_z(crc, in, n);
      in += n;
      in_left -= n;
    }
    if (out_left == 0) return std::nullopt;
    zs.avail_out = static_cast<uInt>(std::min<std::size_t>(out_left, UINT_MAX));
    const uInt before = zs.avail_out;
    ret = deflate(&zs, in_left == 0 ? Z_FINISH : Z_NO_FLUSH);
    if (ret != Z_OK && ret != Z_STREAM_END && ret != Z_BUF_ERROR) return std::nullopt;
    out_left -= before - zs.avail_out;
  }
  out.resize(out.size() - out_left);
  const auto length = static_cast<std::uint32_t>(text.size());
  for (int i = 0; i < 4; ++i) out += static_cast<char>((crc >> (8 * i)) & 0xFF);
  for (int i = 0; i < 4; ++i) out += static_cast<char>((length >> (8 * i)) & 0xFF);
  return out;
}

Result<NormalizedPage, CloudError> normalize_page(std::string_view body) {
  const auto bad = fail(error(codes::BAD_RESPONSE));
  NormalizedPage page;
  if (body.size() >= 2 && static_cast<unsigned char>(body[0]) == 0x1F && static_cast<unsigned char>(body[1]) == 0x8B) {
    auto inflated = inflate_first_member(body);
    if (!inflated) return bad;
    auto parsed = parse_json(inflated->view());
    if (!parsed) return bad;
    page.data = page_data(parsed->value);
    page.bytes = std::string(body);
    return page;
  }
  auto parsed = parse_json(body);
  if (!parsed) return bad;
  page.data = page_data(parsed->value);
  auto bytes = gzip_bytes(write_json(page.data));
  if (!bytes) return bad;
  page.bytes = std::move(*bytes);
  return page;
}

Result<void, CloudError> store_page(const std::string& dest, std::string_view bytes, RenameAtFn rename_at) {
  const auto failed = fail(error(codes::DISK_WRITE_FAILED));
  const SplitPath parts = split_resolved(dest);
  const auto dot = parts.name.rfind('.');
  const std::string sibling = (dot == std::string::npos || dot == 0 ? parts.name : parts.name.substr(0, dot)) + ".part";

  UniqueFd dir(::open(parts.folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (dir.get() < 0) return failed;
  // The sibling is always a file made here: one left by an earlier failed
  // store goes first, and anything else under that name (a link, which could
  // lead outside the folder) is refused rather than written through.
  struct stat st;
  if (::fstatat(dir.get(), sibling.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
    if (!S_ISREG(st.st_mode) || st.st_nlink != 1) return failed;
    if (::unlinkat(dir.get(), sibling.c_str(), 0) != 0 && errno != ENOENT) return failed;
  } else if (errno != ENOENT) {
    return failed;
  }
  UniqueFd file(
      ::openat(dir.get(), sibling.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0666));
  if (file.get() < 0) return failed;
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(file.get(), bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return failed;
    }
    done += static_cast<std::size_t>(n);
  }
  if (!file.close()) return failed;
  if ((rename_at ? rename_at : ::renameat)(dir.get(), sibling.c_str(), dir.get(), parts.name.c_str()) != 0) {
    return failed;
  }
  return {};
}

}  // namespace fc::cloud
