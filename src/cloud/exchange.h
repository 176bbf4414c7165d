// Exchange files: the gzip JSON files that the collector worker and the cloud
// commands pass to each other through four folders under
// <data root>/cloud. Paths come from the page as text; nothing is read or
// written before the text is checked to name a well-formed file in the right
// folder inside the data root. Every failure is a local CloudError.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "base/env.h"
#include "base/result.h"
#include "cloud/cloud_error.h"

namespace fc::cloud {

enum class ExchangeDir { NotesOut, BackupOut, NotesIn, RestoreIn };

// "notes-out", "backup-out", "notes-in", "restore-in".
std::string_view exchange_dir_name(ExchangeDir dir);

// The most a gzip page is inflated to.
inline constexpr std::size_t PAGE_INFLATE_MAX = 67'108'865;

// The canonical folder joined with the file name as given, or "BAD_PATH".
// With `must_exist` the file must be there, be a regular file and not be a
// symbolic link itself. The data root comes from TFD_DATA_ROOT (when not
// empty), else HOME, read through `env` on every call.
Result<std::string, CloudError> resolve_cloud_file(std::string_view path, ExchangeDir dir, bool must_exist,
                                                   const EnvLookup& env = process_env());

// The contents of a resolved upload file: opened without following a link
// put in its place, checked to be a regular file with no other name (hard
// link) and of at most `max_size` bytes
// (else `too_large_code`), and read: exactly the checked size, or "BAD_PATH"
// when its size changed meanwhile. Other failures are "BAD_PATH".
// `before_read` runs between the check and the read (tests change the file
// there).
using UploadReadHook = std::function<void()>;
Result<std::string, CloudError> read_upload_file(const std::string& resolved, std::uint64_t max_size,
                                                 std::string_view too_large_code,
                                                 const UploadReadHook& before_read = {});

struct NormalizedPage {
  std::string bytes;    // what is stored: always a gzip stream
  nlohmann::json data;  // the page's "data" member, or the whole page
};

// A downloaded page: a gzip page is checked, inflated (first member only, at
// most PAGE_INFLATE_MAX bytes) and kept as received; a plain JSON page is
// stored as the gzip of its compact `data`. Failure "BAD_RESPONSE".
Result<NormalizedPage, CloudError> normalize_page(std::string_view body);

// The gzip stream the program writes for `text`: fixed header (no name, time
// 0, system byte FF), deflate level 6, CRC-32 and length. Nullopt on failure.
std::optional<std::string> gzip_bytes(std::string_view text);

// Writes `bytes` to the sibling "<name without its last extension>.part",
// created anew (a regular file of that name left by an earlier store is
// removed first; a link or a file with other names is refused), then renames
// it over `dest`. Neither name is followed if it is a symbolic link. Failure
// "DISK_WRITE_FAILED", leaving the sibling in place.
using RenameAtFn = int (*)(int, const char*, int, const char*);
Result<void, CloudError> store_page(const std::string& dest, std::string_view bytes, RenameAtFn rename_at = nullptr);

}  // namespace fc::cloud
