// Builds the page's asset table from a folder of files: Brotli streams, the
// perfect hash over the paths, and the script hash sources of the content
// security policy. Used by fc_embed_assets and by the tests.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/result.h"

namespace fc::tools {

struct BuiltAsset {
  std::string path;        // "/" + the path below the folder, "/"-separated
  std::string compressed;  // Brotli stream
};

struct HtmlHashes {
  std::string html_path;
  std::vector<std::string> hashes;
};

// A perfect hash over a set of keys: slot i holds key `slot_keys[i]` (an index
// into the keys), or kFreeSlot.
struct PerfectHash {
  static constexpr std::size_t kFreeSlot = static_cast<std::size_t>(-1);
  std::uint64_t seed = 0;
  std::vector<std::uint32_t> displacements;  // (d1, d2) per bucket
  std::vector<std::size_t> slot_keys;
};

struct BuiltTable {
  std::vector<BuiltAsset> assets;          // sorted by path
  PerfectHash hash;                        // over the assets' paths, in that order
  std::vector<std::string> script_hashes;  // byte order
  std::vector<HtmlHashes> html_hashes;     // one per HTML file, path order
};

// Brotli at quality 11, window 22.
fc::Result<std::string> brotli_compress(std::string_view bytes);

// 'sha256-<padded Base64 of the SHA-256 of bytes>', with the single quotes.
std::string csp_sha256_source(std::string_view bytes);

// Hash sources of the inline scripts of an HTML text: every script element
// without a src attribute and with a non-empty body, hashed over the exact
// text between its tags, in document order.
std::vector<std::string> inline_script_hashes(std::string_view html);

// A perfect hash over distinct keys; fails only when no seed works.
fc::Result<PerfectHash> build_perfect_hash(const std::vector<std::string>& keys);

// Reads every regular file below `dist` (which must hold index.html) and builds
// the table.
fc::Result<BuiltTable> build_asset_table(const std::filesystem::path& dist);

// The C++ source that defines fc::shell::embedded_asset_data() for `table`.
std::string emit_table_source(const BuiltTable& table);

// Writes `content` to `path` unless the file already holds exactly that;
// replaces it atomically.
fc::Status write_if_changed(const std::filesystem::path& path, std::string_view content);

}  // namespace fc::tools
