// The page's files, stored Brotli-compressed in a perfect-hash table that the
// build generates from web/dist (tools/embed_assets). Every lookup decodes its
// file anew; nothing is cached.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace fc::shell {

struct AssetEntry {
  std::string_view path;     // "/index.html", "/assets/…"
  const std::uint8_t* data;  // Brotli stream
  std::size_t size;
};

struct HtmlScriptHashes {
  std::string_view html_path;
  std::span<const std::string_view> hashes;  // inline scripts of that page
};

// The generated data. `slots` has one entry per table slot (an empty path
// marks a free slot); `displacements` holds one (d1, d2) pair per bucket.
struct AssetTableData {
  std::uint64_t seed;
  std::span<const std::uint32_t> displacements;  // 2 × bucket count
  std::span<const AssetEntry> slots;
  std::span<const std::string_view> script_hashes;  // 'sha256-…', in byte order
  std::span<const HtmlScriptHashes> html_script_hashes;
};

class AssetTable {
 public:
  explicit AssetTable(const AssetTableData& data) : data_(&data) {}

  // The decoded bytes of the file at exactly `path`, or none (not in the
  // table, or its stream is corrupt or truncated).
  std::optional<std::string> get_asset(std::string_view path) const;

  // Every (path, compressed bytes) pair, in table order.
  std::vector<std::pair<std::string_view, std::span<const std::uint8_t>>> iter_assets() const;

  // The script hashes, then the inline hashes of `html_path` (none for an
  // unknown path).
  std::vector<std::string> script_hashes_for(std::string_view html_path) const;

  // The entry whose path is exactly `path`, or null.
  const AssetEntry* find(std::string_view path) const;

 private:
  const AssetTableData* data_;
};

// The table embedded into this program.
const AssetTableData& embedded_asset_data();

// Content type of an answer: by the file's extension for HTML, script and
// style sheet; fonts and images by their content.
std::string_view asset_content_type(std::string_view path, std::string_view bytes);

}  // namespace fc::shell
