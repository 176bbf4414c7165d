#include "asset_builder.h"

#include <brotli/encode.h>
#include <openssl/evp.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <system_error>

#include "shell/asset_hash.h"

namespace fc::tools {

namespace fs = std::filesystem;

namespace {

constexpr int kBrotliQuality = 11;
constexpr int kBrotliWindow = 22;

// Seeds are tried in a fixed order so the same files always give the same
// table (and the same generated source).
constexpr std::uint64_t kBaseSeed = 0x46656c74636f6d70ULL;
constexpr int kMaxSeedAttempts = 1000;

char ascii_lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool iequals(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (ascii_lower(a[i]) != ascii_lower(b[i])) return false;
  }
  return true;
}

bool ends_with_ci(std::string_view s, std::string_view suffix) {
  return s.size() >= suffix.size() && iequals(s.substr(s.size() - suffix.size()), suffix);
}

bool is_html_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

// Where the script element's end tag ("</script" then a space, '/' or '>')
// begins, searching from `from`; npos when the element never ends.
std::size_t find_script_end(std::string_view html, std::size_t from) {
  constexpr std::string_view kEnd = "</script";
  for (std::size_t i = from; i + kEnd.size() <= html.size(); ++i) {
    if (!iequals(html.substr(i, kEnd.size()), kEnd)) continue;
    const std::size_t after = i + kEnd.size();
    if (after == html.size() || is_html_space(html[after]) || html[after] == '/' || html[after] == '>') return i;
  }
  return std::string_view::npos;
}

bool is_script_path(std::string_view path) { return ends_with_ci(path, ".js") || ends_with_ci(path, ".mjs"); }
bool is_html_path(std::string_view path) { return ends_with_ci(path, ".html"); }

// Parses the attributes of a start tag from `pos` (just after the tag name) to
// its closing '>'. Returns the position after '>', or npos for a tag that never
// closes. Sets `has_src` when an attribute is named src.
std::size_t parse_start_tag(std::string_view html, std::size_t pos, bool& has_src) {
  has_src = false;
  std::size_t j = pos;
  while (true) {
    while (j < html.size() && (is_html_space(html[j]) || html[j] == '/')) ++j;
    if (j >= html.size()) return std::string_view::npos;
    if (html[j] == '>') return j + 1;
    const std::size_t name_start = j;
    if (html[j] == '=') ++j;  // a name may begin with '='
    while (j < html.size() && !is_html_space(html[j]) && html[j] != '/' && html[j] != '>' && html[j] != '=') ++j;
    if (iequals(html.substr(name_start, j - name_start), "src")) has_src = true;
    std::size_t k = j;
    while (k < html.size() && is_html_space(html[k])) ++k;
    if (k < html.size() && html[k] == '=') {
      j = k + 1;
      while (j < html.size() && is_html_space(html[j])) ++j;
      if (j < html.size() && (html[j] == '"' || html[j] == '\'')) {
        const std::size_t close = html.find(html[j], j + 1);
        if (close == std::string_view::npos) return std::string_view::npos;
        j = close + 1;
      } else {
        while (j < html.size() && !is_html_space(html[j]) && html[j] != '>') ++j;
      }
    }
  }
}

fc::Result<std::string> read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return fc::fail("cannot open " + path.string() + ": " + std::generic_category().message(errno));
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return fc::fail("cannot read " + path.string());
  return bytes;
}

// A C++ string literal body: printable ASCII as is, everything else (and the
// characters that would need care: quote, backslash, '?') as 3-digit octal
// escapes, which never swallow a following digit.
void append_escaped(std::string& out, std::string_view bytes) {
  for (const char ch : bytes) {
    const auto c = static_cast<unsigned char>(ch);
    if (c >= 0x20 && c < 0x7f && c != '"' && c != '\\' && c != '?') {
      out.push_back(static_cast<char>(c));
    } else {
      out.push_back('\\');
      out.push_back(static_cast<char>('0' + ((c >> 6) & 7)));
      out.push_back(static_cast<char>('0' + ((c >> 3) & 7)));
      out.push_back(static_cast<char>('0' + (c & 7)));
    }
  }
}

std::string quoted(std::string_view bytes) {
  std::string out = "\"";
  append_escaped(out, bytes);
  out += '"';
  return out;
}

std::string view_literal(std::string_view bytes) {
  return "std::string_view(" + quoted(bytes) + ", " + std::to_string(bytes.size()) + ")";
}

// One placement attempt under `seed`; false when some bucket finds no room.
bool try_place(const std::vector<std::string>& keys, std::uint64_t seed, PerfectHash& out) {
  namespace ah = fc::shell::asset_hash;
  const std::size_t n = keys.size();
  const std::size_t bucket_count = std::max<std::size_t>(1, (n + 2) / 3);

  std::vector<ah::KeyHash> hashes;
  hashes.reserve(n);
  std::vector<std::vector<std::size_t>> buckets(bucket_count);
  for (std::size_t i = 0; i < n; ++i) {
    hashes.push_back(ah::key_hash(seed, keys[i], bucket_count, n));
    buckets[hashes.back().bucket].push_back(i);
  }
  // Two keys of one bucket with equal slot hashes can never be separated.
  for (const auto& bucket : buckets) {
    for (std::size_t a = 0; a < bucket.size(); ++a) {
      for (std::size_t b = a + 1; b < bucket.size(); ++b) {
        if (hashes[bucket[a]].f1 == hashes[bucket[b]].f1 && hashes[bucket[a]].f2 == hashes[bucket[b]].f2) return false;
      }
    }
  }

  std::vector<std::size_t> order(bucket_count);
  for (std::size_t b = 0; b < bucket_count; ++b) order[b] = b;
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return buckets[a].size() > buckets[b].size(); });

  std::vector<std::uint32_t> displacements(2 * bucket_count, 0);
  std::vector<std::size_t> slot_keys(n, PerfectHash::kFreeSlot);
  std::vector<std::size_t> candidate;
  for (const std::size_t b : order) {
    const auto& bucket = buckets[b];
    if (bucket.empty()) break;  // sorted by size: the rest are empty too
    bool placed = false;
    for (std::uint64_t d1 = 0; d1 < n && !placed; ++d1) {
      for (std::uint64_t d2 = 0; d2 < n && !placed; ++d2) {
        candidate.clear();
        bool fits = true;
        for (const std::size_t key : bucket) {
          const std::size_t slot =
              ah::slot_of(hashes[key], static_cast<std::uint32_t>(d1), static_cast<std::uint32_t>(d2), n);
          if (slot_keys[slot] != PerfectHash::kFreeSlot ||
              std::find(candidate.begin(), candidate.end(), slot) != candidate.end()) {
            fits = false;
            break;
          }
          candidate.push_back(slot);
        }
        if (!fits) continue;
        for (std::size_t k = 0; k < bucket.size(); ++k) slot_keys[candidate[k]] = bucket[k];
        displacements[2 * b] = static_cast<std::uint32_t>(d1);
        displacements[2 * b + 1] = static_cast<std::uint32_t>(d2);
        placed = true;
      }
    }
    if (!placed) return false;
  }
  out.seed = seed;
  out.displacements = std::move(displacements);
  out.slot_keys = std::move(slot_keys);
  return true;
}

}  // namespace

fc::Result<std::string> brotli_compress(std::string_view bytes) {
  std::size_t bound = BrotliEncoderMaxCompressedSize(bytes.size());
  if (bound == 0) return fc::fail("Brotli: input of " + std::to_string(bytes.size()) + " bytes is too large");
  bound = std::max<std::size_t>(bound, 64);
  std::string out(bound, '\0');
  std::size_t encoded = out.size();
  if (!BrotliEncoderCompress(kBrotliQuality, kBrotliWindow, BROTLI_MODE_GENERIC, bytes.size(),
                             reinterpret_cast<const std::uint8_t*>(bytes.data()), &encoded,
                             reinterpret_cast<std::uint8_t*>(out.data()))) {
    return fc::fail("Brotli compression failed");
  }
  out.resize(encoded);
  return out;
}

std::string csp_sha256_source(std::string_view bytes) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int digest_len = 0;
  if (EVP_Digest(bytes.data(), bytes.size(), digest, &digest_len, EVP_sha256(), nullptr) != 1 || digest_len != 32) {
    // Only an OpenSSL without SHA-256 gets here; no table can be built.
    std::fprintf(stderr, "fc_embed_assets: SHA-256 is unavailable\n");
    std::abort();
  }
  unsigned char b64[4 * ((32 + 2) / 3) + 1];
  const int b64_len = EVP_EncodeBlock(b64, digest, static_cast<int>(digest_len));
  return "'sha256-" + std::string(reinterpret_cast<const char*>(b64), static_cast<std::size_t>(b64_len)) + "'";
}

std::vector<std::string> inline_script_hashes(std::string_view html) {
  std::vector<std::string> hashes;
  std::size_t i = 0;
  while (i < html.size()) {
    if (html.compare(i, 4, "<!--") == 0) {
      const std::size_t end = html.find("-->", i + 4);
      if (end == std::string_view::npos) break;
      i = end + 3;
      continue;
    }
    if (html[i] == '<' && i + 7 <= html.size() && iequals(html.substr(i + 1, 6), "script") &&
        (i + 7 == html.size() || is_html_space(html[i + 7]) || html[i + 7] == '>' || html[i + 7] == '/')) {
      bool has_src = false;
      const std::size_t body_start = parse_start_tag(html, i + 7, has_src);
      if (body_start == std::string_view::npos) break;
      const std::size_t body_end = find_script_end(html, body_start);
      if (body_end == std::string_view::npos) break;
      const std::string_view body = html.substr(body_start, body_end - body_start);
      if (!has_src && !body.empty()) hashes.push_back(csp_sha256_source(body));
      i = body_end + 8;
      continue;
    }
    ++i;
  }
  return hashes;
}

fc::Result<PerfectHash> build_perfect_hash(const std::vector<std::string>& keys) {
  if (keys.size() >= (std::uint64_t(1) << 32)) return fc::fail("too many assets");
  std::vector<std::string_view> sorted(keys.begin(), keys.end());
  std::sort(sorted.begin(), sorted.end());
  if (std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end()) {
    return fc::fail("duplicate key: " + std::string(*std::adjacent_find(sorted.begin(), sorted.end())));
  }
  PerfectHash hash;
  if (keys.empty()) {
    hash.seed = kBaseSeed;
    hash.displacements = {0, 0};
    return hash;
  }
  for (int attempt = 0; attempt < kMaxSeedAttempts; ++attempt) {
    const std::uint64_t seed = fc::shell::asset_hash::mix(kBaseSeed + static_cast<std::uint64_t>(attempt));
    if (try_place(keys, seed, hash)) return hash;
  }
  return fc::fail("no perfect hash found for " + std::to_string(keys.size()) + " keys");
}

fc::Result<BuiltTable> build_asset_table(const fs::path& dist) {
  std::error_code ec;
  if (!fs::is_directory(dist, ec)) return fc::fail("not a folder: " + dist.string());

  std::vector<std::pair<std::string, fs::path>> files;
  fs::recursive_directory_iterator it(dist, ec), end;
  if (ec) return fc::fail("cannot list " + dist.string() + ": " + ec.message());
  for (; it != end; it.increment(ec)) {
    if (ec) return fc::fail("cannot list " + dist.string() + ": " + ec.message());
    std::error_code type_ec;
    if (!it->is_regular_file(type_ec)) continue;
    const fs::path relative = it->path().lexically_relative(dist);
    files.emplace_back("/" + relative.generic_string(), it->path());
  }
  if (ec) return fc::fail("cannot list " + dist.string() + ": " + ec.message());
  std::sort(files.begin(), files.end());

  const bool has_index =
      std::any_of(files.begin(), files.end(), [](const auto& f) { return f.first == "/index.html"; });
  if (!has_index) return fc::fail("no index.html in " + dist.string());

  BuiltTable table;
  std::vector<std::string> keys;
  for (const auto& [path, file] : files) {
    auto bytes = read_file(file);
    if (!bytes) return fc::fail(bytes.error());
    auto compressed = brotli_compress(*bytes);
    if (!compressed) return fc::fail(compressed.error() + " for " + file.string());
    if (is_script_path(path)) table.script_hashes.push_back(csp_sha256_source(*bytes));
    if (is_html_path(path)) table.html_hashes.push_back(HtmlHashes{path, inline_script_hashes(*bytes)});
    table.assets.push_back(BuiltAsset{path, std::move(compressed.value())});
    keys.push_back(path);
  }
  std::sort(table.script_hashes.begin(), table.script_hashes.end());

  auto hash = build_perfect_hash(keys);
  if (!hash) return fc::fail(hash.error());
  table.hash = std::move(hash.value());
  return table;
}

std::string emit_table_source(const BuiltTable& table) {
  std::string out;
  out.reserve(64 * 1024);
  out +=
      "// Generated by fc_embed_assets from the page's build output. Do not edit.\n"
      "#include \"shell/assets.h\"\n"
      "\n"
      "namespace fc::shell {\n"
      "namespace {\n\n";

  constexpr std::size_t kChunk = 96;  // source bytes per literal line
  for (std::size_t i = 0; i < table.assets.size(); ++i) {
    const std::string& data = table.assets[i].compressed;
    out += "const unsigned char kAsset" + std::to_string(i) + "[" + std::to_string(data.size() + 1) + "] =";
    if (data.empty()) out += " \"\"";
    for (std::size_t pos = 0; pos < data.size(); pos += kChunk) {
      out += "\n    \"";
      append_escaped(out, std::string_view(data).substr(pos, kChunk));
      out += '"';
    }
    out += ";\n\n";
  }

  out += "constexpr std::uint32_t kDisplacements[] = {";
  for (std::size_t i = 0; i < table.hash.displacements.size(); ++i) {
    out += (i % 12 == 0) ? "\n    " : " ";
    out += std::to_string(table.hash.displacements[i]) + "u,";
  }
  out += "\n};\n\n";

  if (table.hash.slot_keys.empty()) {
    out += "constexpr std::span<const AssetEntry> kSlots;\n\n";
  } else {
    out += "constexpr AssetEntry kSlots[] = {\n";
    for (const std::size_t key : table.hash.slot_keys) {
      if (key == PerfectHash::kFreeSlot) {
        out += "    {std::string_view(), nullptr, 0},\n";
      } else {
        const BuiltAsset& asset = table.assets[key];
        out += "    {" + view_literal(asset.path) + ", kAsset" + std::to_string(key) + ", " +
               std::to_string(asset.compressed.size()) + "},\n";
      }
    }
    out += "};\n\n";
  }

  auto emit_views = [&out](const std::string& name, const std::vector<std::string>& texts) {
    if (texts.empty()) {
      out += "constexpr std::span<const std::string_view> " + name + ";\n\n";
      return;
    }
    out += "constexpr std::string_view " + name + "[] = {\n";
    for (const auto& text : texts) out += "    " + view_literal(text) + ",\n";
    out += "};\n\n";
  };
  emit_views("kScriptHashes", table.script_hashes);
  for (std::size_t i = 0; i < table.html_hashes.size(); ++i) {
    emit_views("kInlineHashes" + std::to_string(i), table.html_hashes[i].hashes);
  }
  if (table.html_hashes.empty()) {
    out += "constexpr std::span<const HtmlScriptHashes> kHtmlScriptHashes;\n\n";
  } else {
    out += "constexpr HtmlScriptHashes kHtmlScriptHashes[] = {\n";
    for (std::size_t i = 0; i < table.html_hashes.size(); ++i) {
      out += "    {" + view_literal(table.html_hashes[i].html_path) + ", kInlineHashes" + std::to_string(i) + "},\n";
    }
    out += "};\n\n";
  }

  std::ostringstream seed;
  seed << "0x" << std::hex << table.hash.seed << "ULL";
  out += "constexpr AssetTableData kData{\n    " + seed.str() +
         ",\n    kDisplacements,\n    kSlots,\n    kScriptHashes,\n    kHtmlScriptHashes,\n};\n\n";
  out +=
      "}  // namespace\n\n"
      "const AssetTableData& embedded_asset_data() { return kData; }\n\n"
      "}  // namespace fc::shell\n";
  return out;
}

fc::Status write_if_changed(const fs::path& path, std::string_view content) {
  {
    std::ifstream in(path, std::ios::binary);
    if (in) {
      std::string existing((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      if (!in.bad() && existing == content) return {};
    }
  }
  std::error_code ec;
  if (path.has_parent_path()) {
    fs::create_directories(path.parent_path(), ec);
    if (ec) return fc::fail("cannot create " + path.parent_path().string() + ": " + ec.message());
  }
  fs::path temp = path;
  temp += ".tmp";
  std::FILE* f = std::fopen(temp.c_str(), "wb");
  if (!f) return fc::fail("cannot write " + temp.string() + ": " + std::generic_category().message(errno));
  const bool written = std::fwrite(content.data(), 1, content.size(), f) == content.size();
  const int write_errno = errno;
  const bool closed = std::fclose(f) == 0;
  if (!written || !closed) {
    const int err = !written ? write_errno : errno;
    fs::remove(temp, ec);
    return fc::fail("cannot write " + temp.string() + ": " + std::generic_category().message(err));
  }
  fs::rename(temp, path, ec);
  if (ec) {
    std::error_code ignored;
    fs::remove(temp, ignored);
    return fc::fail("cannot replace " + path.string() + ": " + ec.message());
  }
  return {};
}

}  // namespace fc::tools
