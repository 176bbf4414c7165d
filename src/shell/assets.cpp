/*
 * Finds an embedded file by path and decodes its Brotli stream on request. find hashes the path to
 * a bucket, whose pair of displacements leads to a single slot, and get_asset passes that slot's
 * stream to brotli_decode. The methods only read the generated data behind data_, which must
 * outlive the table. asset_content_type stands apart from the table and looks for file signatures,
 * so it needs decoded bytes, not the stream that iter_assets hands out.
 */
#include "shell/assets.h"

#include <brotli/decode.h>

#include <algorithm>
#include <memory>

#include "shell/asset_hash.h"

namespace fc::shell {

namespace {

// Upper limit of input handed over at a time, and also the smallest first output buffer.
constexpr std::size_t kInputPiece = 4096;

struct DecoderDeleter {
  void operator()(BrotliDecoderState* state) const { BrotliDecoderDestroyInstance(state); }
};

// The whole decoded stream, or none when it fails to decode, ends early or is
// followed by more bytes.
std::optional<std::string> brotli_decode(std::span<const std::uint8_t> input) {
  // Null allocators select Brotli's default ones. The unique_ptr destroys the state on each of the
  // return paths below.
  std::unique_ptr<BrotliDecoderState, DecoderDeleter> decoder(BrotliDecoderCreateInstance(nullptr, nullptr, nullptr));
  if (!decoder) return std::nullopt;

  // First guess at the decoded size: 1000 input bytes give 4096, 10000 give 20000. It is never
  // zero, so doubling it makes room even for empty input.
  std::string out(std::max<std::size_t>(kInputPiece, input.size() * 2), '\0');
  std::size_t produced = 0;
  std::size_t consumed = 0;  // input handed to the decoder so far

  const std::uint8_t* next_in = input.data();
  std::size_t avail_in = 0;
  while (true) {
    // A new piece is due only once the decoder has used up the last one, because it moves next_in
    // and avail_in itself. 10000 bytes go in as 4096, 4096 and 1808.
    if (avail_in == 0 && consumed < input.size()) {
      next_in = input.data() + consumed;
      avail_in = std::min(kInputPiece, input.size() - consumed);
      consumed += avail_in;
    }
    // Growing may move the buffer, so next_out is worked out again from produced in each round.
    if (produced == out.size()) out.resize(out.size() * 2);
    auto* next_out = reinterpret_cast<std::uint8_t*>(out.data()) + produced;
    std::size_t avail_out = out.size() - produced;
    const BrotliDecoderResult result =
        BrotliDecoderDecompressStream(decoder.get(), &avail_in, &next_in, &avail_out, &next_out, nullptr);
    produced = out.size() - avail_out;
    switch (result) {
      case BROTLI_DECODER_RESULT_SUCCESS:
        // avail_in covers bytes left in the current piece, consumed covers pieces not yet handed
        // over.
        if (avail_in != 0 || consumed != input.size()) return std::nullopt;  // trailing bytes
        out.resize(produced);
        return out;
      case BROTLI_DECODER_RESULT_NEEDS_MORE_INPUT:
        if (consumed == input.size()) return std::nullopt;  // the stream ends early
        break;
      case BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT: break;  // the buffer grows at the top of the loop
      case BROTLI_DECODER_RESULT_ERROR:
      default: return std::nullopt;
    }
  }
}

char ascii_lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Only the path is lowered, so ext must be given in lower case: "/A.JS" matches ".js".
bool has_extension(std::string_view path, std::string_view ext) {
  if (path.size() < ext.size()) return false;
  const std::string_view tail = path.substr(path.size() - ext.size());
  for (std::size_t i = 0; i < ext.size(); ++i) {
    if (ascii_lower(tail[i]) != ext[i]) return false;
  }
  return true;
}

// substr stops at the end, so bytes shorter than the prefix compare unequal.
bool starts_with(std::string_view bytes, std::string_view prefix) { return bytes.substr(0, prefix.size()) == prefix; }

// An SVG document: optional byte order mark and white space, then either the
// svg element or an XML declaration (or comment) leading to one.
bool looks_like_svg(std::string_view bytes) {
  if (starts_with(bytes, "\xEF\xBB\xBF")) bytes.remove_prefix(3);
  const std::size_t start = bytes.find_first_not_of(" \t\r\n");
  if (start == std::string_view::npos) return false;
  bytes.remove_prefix(start);
  if (starts_with(bytes, "<svg")) return true;
  if (starts_with(bytes, "<?xml") || starts_with(bytes, "<!--") || starts_with(bytes, "<!DOCTYPE svg")) {
    // A tag that begins beyond the first 4096 bytes is not seen.
    return bytes.substr(0, 4096).find("<svg") != std::string_view::npos;
  }
  return false;
}

}  // namespace

const AssetEntry* AssetTable::find(std::string_view path) const {
  const std::size_t slot_count = data_->slots.size();
  const std::size_t bucket_count = data_->displacements.size() / 2;
  // Free slots have an empty path, so an empty query could otherwise match one.
  if (path.empty() || slot_count == 0 || bucket_count == 0) return nullptr;
  const auto key = asset_hash::key_hash(data_->seed, path, bucket_count, slot_count);
  const std::uint32_t d1 = data_->displacements[2 * key.bucket];
  const std::uint32_t d2 = data_->displacements[2 * key.bucket + 1];
  const AssetEntry& entry = data_->slots[asset_hash::slot_of(key, d1, d2, slot_count)];
  // The hash leads an unknown path to some slot too; only this comparison tells a hit from a miss.
  if (entry.path.size() != path.size() || entry.path != path) return nullptr;
  return &entry;
}

std::optional<std::string> AssetTable::get_asset(std::string_view path) const {
  const AssetEntry* entry = find(path);
  if (entry == nullptr) return std::nullopt;
  return brotli_decode(std::span<const std::uint8_t>(entry->data, entry->size));
}

std::vector<std::pair<std::string_view, std::span<const std::uint8_t>>> AssetTable::iter_assets() const {
  std::vector<std::pair<std::string_view, std::span<const std::uint8_t>>> assets;
  for (const AssetEntry& entry : data_->slots) {
    if (entry.path.empty()) continue;
    assets.emplace_back(entry.path, std::span<const std::uint8_t>(entry.data, entry.size));
  }
  return assets;
}

std::vector<std::string> AssetTable::script_hashes_for(std::string_view html_path) const {
  const auto page = std::find_if(data_->html_script_hashes.begin(), data_->html_script_hashes.end(),
                                 [&](const HtmlScriptHashes& h) { return h.html_path == html_path; });
  // An unknown page gets an empty list, without the shared hashes.
  if (page == data_->html_script_hashes.end()) return {};
  std::vector<std::string> hashes;
  hashes.reserve(data_->script_hashes.size() + page->hashes.size());
  for (const std::string_view hash : data_->script_hashes) hashes.emplace_back(hash);
  for (const std::string_view hash : page->hashes) hashes.emplace_back(hash);
  return hashes;
}

std::string_view asset_content_type(std::string_view path, std::string_view bytes) {
  // The extension goes first, so text files are never judged by their content.
  if (has_extension(path, ".html")) return "text/html";
  if (has_extension(path, ".js") || has_extension(path, ".mjs")) return "text/javascript";
  if (has_extension(path, ".css")) return "text/css";

  using namespace std::string_view_literals;
  if (starts_with(bytes, "wOF2")) return "font/woff2";
  if (starts_with(bytes, "wOFF")) return "font/woff";
  // Bytes 4 to 7 hold the RIFF size, so the format name is compared from byte 8.
  if (bytes.size() >= 12 && starts_with(bytes, "RIFF") && bytes.substr(8, 4) == "WEBP") return "image/webp";
  if (starts_with(bytes, "\x89PNG\r\n\x1a\n"sv)) return "image/png";
  // The sv suffix keeps the length of four. As a plain C string this would end at its first zero
  // byte, and the empty prefix would match everything.
  if (starts_with(bytes, "\0\0\1\0"sv)) return "image/x-icon";
  if (looks_like_svg(bytes)) return "image/svg+xml";
  return "application/octet-stream";
}

}  // namespace fc::shell
