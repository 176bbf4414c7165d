/*
 * Exercises the path from a folder of page files to decoded assets. The builder compresses the
 * files, hashes the scripts and places the paths in a perfect hash; OwnedTable turns that result
 * into the views an AssetTable reads, and lookups are compared with the bytes first written to
 * disk. The fixture tests share one sample page, and some repoint a table slot at damaged bytes to
 * see the decoder refuse them. Expected script hashes come from a separate OpenSSL helper or fixed
 * strings, so a builder error can't confirm itself. The last test applies similar checks to the
 * table linked into this program.
 */
#include "shell/assets.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <thread>

#include "asset_builder.h"

namespace fc::shell {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAreArray;

// SHA-256 source computed here, independently of the builder.
std::string sha256_source(std::string_view bytes) {
  unsigned char digest[32];
  unsigned int len = 0;
  EXPECT_EQ(EVP_Digest(bytes.data(), bytes.size(), digest, &len, EVP_sha256(), nullptr), 1);
  // Base64 turns 32 bytes into 44 characters, padding included, and EVP_EncodeBlock adds a closing
  // NUL, hence 45. The return below takes 44 so that the NUL stays out of the string.
  unsigned char b64[45];
  EVP_EncodeBlock(b64, digest, 32);
  return "'sha256-" + std::string(reinterpret_cast<const char*>(b64), 44) + "'";
}

// Decides which files the tests expect a hash for. Both suffixes matter: the sample's worker ends
// in .mjs and has to be counted beside the two .js files.
bool is_script(std::string_view path) { return path.ends_with(".js") || path.ends_with(".mjs"); }

// The fixed seed makes mt19937 give the same bytes on every run, so a failure can be repeated.
// Such bytes hardly compress, which the tests use to get long streams.
std::string random_bytes(std::size_t n, unsigned seed) {
  std::mt19937 gen(seed);
  std::string out(n, '\0');
  for (char& c : out) c = static_cast<char>(gen() & 0xff);
  return out;
}

// Owns a fresh folder for one test and deletes it with everything inside when it goes out of
// scope.
class TempDir {
 public:
  TempDir() {
    // mkdtemp replaces the six X characters in place, so it needs this writable string; path_ is
    // taken from it afterwards.
    std::string pattern = (fs::temp_directory_path() / "fc-assets-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "mkdtemp failed";
    path_ = pattern;
  }
  ~TempDir() {
    // Passing an error code picks the overload of remove_all that reports failure through it,
    // since an exception leaving a destructor would end the program.
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  const fs::path& path() const { return path_; }

  void write(std::string_view relative, std::string_view bytes) const {
    // relative_path drops the leading slash. Joining path_ with "/index.html" directly would give
    // "/index.html" at the root of the disk, because an absolute right-hand side replaces the
    // left.
    const fs::path file = path_ / fs::path(relative).relative_path();
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }

 private:
  fs::path path_;
};

// A built table plus the views an AssetTableData points at. Its compressed
// bytes are mutable so tests can damage them.
struct OwnedTable {
  tools::BuiltTable built;
  std::vector<AssetEntry> slots;
  std::vector<std::string_view> script_hashes;
  std::vector<std::vector<std::string_view>> inline_hashes;
  std::vector<HtmlScriptHashes> html;
  AssetTableData data{};

  // The built table is moved into its member first, and the views are then taken from that member,
  // so they stay valid as long as this object does. A copy would still point into the original,
  // which is why the fixture holds it through a pointer.
  explicit OwnedTable(tools::BuiltTable table) : built(std::move(table)) {
    // Each slot holds the index of its key in the asset list. For example, a value of 2 in the
    // first position puts the third asset into slot 0, while kFreeSlot gives an entry with an
    // empty path and no data.
    for (const std::size_t key : built.hash.slot_keys) {
      if (key == tools::PerfectHash::kFreeSlot) {
        slots.push_back(AssetEntry{{}, nullptr, 0});
      } else {
        const auto& asset = built.assets[key];
        slots.push_back(AssetEntry{asset.path, reinterpret_cast<const std::uint8_t*>(asset.compressed.data()),
                                   asset.compressed.size()});
      }
    }
    for (const auto& hash : built.script_hashes) script_hashes.push_back(hash);
    for (const auto& page : built.html_hashes) {
      inline_hashes.emplace_back(page.hashes.begin(), page.hashes.end());
    }
    for (std::size_t i = 0; i < built.html_hashes.size(); ++i) {
      html.push_back(HtmlScriptHashes{built.html_hashes[i].html_path, inline_hashes[i]});
    }
    data = AssetTableData{built.hash.seed, built.hash.displacements, slots, script_hashes, html};
  }

  // Gives the live entry, so a test can change its pointer or size and the next lookup sees it.
  // After recording a failure it returns the first slot just to have something to refer to, so the
  // table must not be empty.
  AssetEntry& slot_of(std::string_view path) {
    for (AssetEntry& e : slots) {
      if (e.path == path) return e;
    }
    ADD_FAILURE() << "no slot for " << path;
    return slots.front();
  }
  // The slot keeps the pointer and size taken in the constructor. Resizing this string would not
  // update them, so tests that need other bytes change the slot instead.
  std::string& compressed_of(std::string_view path) {
    for (auto& a : built.assets) {
      if (a.path == path) return a.compressed;
    }
    ADD_FAILURE() << "no asset " << path;
    return built.assets.front().compressed;
  }
};

// Two of these script elements should yield a hash: the alert and the module. The others are a
// script with src, an empty one and one inside a comment. The "</scripts>" in the module must not
// be taken for its end tag.
const std::string kGuideHtml =
    "<!doctype html><html><head>\n"
    "<script>alert('Hello, world.');</script>\n"
    "<script src=\"/assets/core-5wUoqGob.js\">ignored</script>\n"
    "<script type=\"module\">\n  const end = \"</scripts>\";\n</script>\n"
    "<script></script>\n"
    "<!-- <script>commented()</script> -->\n"
    "</head><body></body></html>\n";

// A small page build: an entry page, scripts (one nested deeper), a style
// sheet, an incompressible font, an image, an empty file and a second page
// with inline scripts.
std::map<std::string, std::string> sample_files() {
  // The sizes serve later tests: the 5,000 semicolons shrink well, while the 6,000 random font
  // bytes keep that stream above 4,096 bytes. The three scripts are the source of the expected
  // hash count.
  return {
      {"/index.html",
       "<!doctype html>\n<html lang=\"en\"><head><meta charset=\"UTF-8\" />"
       "<title>Feltcompass</title>"
       "<script type=\"module\" crossorigin src=\"/assets/index-ClepYLCl.js\"></script>"
       "<link rel=\"stylesheet\" crossorigin href=\"/assets/index-4SexDw4K.css\"></head>"
       "<body><div id=\"root\"></div></body></html>\n"},
      {"/guide.html", kGuideHtml},
      {"/assets/index-ClepYLCl.js", "export function main() { return 'hello'; }\n" + std::string(5000, ';')},
      {"/assets/core-5wUoqGob.js", "export const core = 1;\n"},
      {"/assets/nested/worker-abc.mjs", "self.onmessage = () => {};\n"},
      {"/assets/index-4SexDw4K.css", "body { margin: 0; }\n"},
      {"/assets/font-latin-400.woff2", "wOF2" + random_bytes(6000, 1)},
      {"/assets/guide-x.webp", "RIFF\x10\0\0\0WEBPVP8 " + random_bytes(500, 2)},
      {"/assets/empty.txt", ""},
  };
}

class AssetTableTest : public ::testing::Test {
 protected:
  // Runs before each test on a new fixture object, so slots damaged by one test don't affect
  // another. If the build fails, the ASSERT stops here and the test body is not run, so owned_ is
  // never used while null.
  void SetUp() override {
    for (const auto& [path, bytes] : files_) dir_.write(path, bytes);
    auto built = tools::build_asset_table(dir_.path());
    ASSERT_TRUE(built.ok()) << built.error();
    owned_ = std::make_unique<OwnedTable>(std::move(built.value()));
  }

  // Made anew for each call over the same data, so it picks up changes a test has made to the
  // slots.
  AssetTable table() const { return AssetTable(owned_->data); }

  std::map<std::string, std::string> files_ = sample_files();
  TempDir dir_;
  std::unique_ptr<OwnedTable> owned_;
};

TEST_F(AssetTableTest, EveryFileRoundTrips) {
  for (const auto& [path, bytes] : files_) {
    const auto decoded = table().get_asset(path);
    // An engaged optional holding "" is the right answer for the empty file; a missing asset is
    // the one without a value. The two must not be confused.
    ASSERT_TRUE(decoded.has_value()) << path;
    EXPECT_EQ(*decoded, bytes) << path;
  }
}

TEST_F(AssetTableTest, IterAssetsListsEveryFileOnceInTableOrder) {
  const auto assets = table().iter_assets();
  std::vector<std::string> paths;
  std::vector<std::string_view> expected_order;
  for (const AssetEntry& slot : owned_->slots) {
    if (!slot.path.empty()) expected_order.push_back(slot.path);
  }
  for (const auto& [path, bytes] : assets) {
    paths.emplace_back(path);
    const AssetEntry* entry = table().find(path);
    ASSERT_NE(entry, nullptr) << path;
    // Comparing addresses, not just contents, shows that the listing hands out the stored
    // compressed bytes themselves, neither decoded nor copied.
    EXPECT_EQ(bytes.data(), entry->data);
    EXPECT_EQ(bytes.size(), entry->size);
  }
  std::vector<std::string> expected;
  for (const auto& [path, bytes] : files_) expected.push_back(path);
  EXPECT_THAT(paths, UnorderedElementsAreArray(expected));
  // The unordered check above finds missing or repeated paths; this one pins the order to that of
  // the slots, with free slots left out.
  EXPECT_THAT(paths, ElementsAreArray(expected_order));
}

TEST_F(AssetTableTest, EveryFileIsStoredCompressed) {
  // Also the files that do not shrink: every entry is a Brotli stream.
  for (const auto& asset : owned_->built.assets) {
    EXPECT_NE(asset.compressed, files_.at(asset.path)) << asset.path;
    // For the empty file the original is "", yet its stream must still have at least one byte. An
    // entry of size zero can therefore be treated as damage.
    EXPECT_FALSE(asset.compressed.empty()) << asset.path;
  }
}

TEST_F(AssetTableTest, ScriptHashesMatchTheScripts) {
  std::vector<std::string> expected;
  for (const auto& [path, bytes] : files_) {
    if (is_script(path)) expected.push_back(sha256_source(bytes));
  }
  // The builder lists the hashes sorted by their text, not by file path, so the expected list has
  // to be sorted the same way.
  std::sort(expected.begin(), expected.end());
  ASSERT_EQ(expected.size(), 3u);
  EXPECT_THAT(owned_->built.script_hashes, ElementsAreArray(expected));
  // The 53 characters are 8 for the opening quote and "sha256-", 44 of Base64 and 1 for the
  // closing quote.
  for (const auto& hash : owned_->built.script_hashes) EXPECT_EQ(hash.size(), 53u) << hash;
}

TEST_F(AssetTableTest, ScriptHashesForAPage) {
  const std::vector<std::string> scripts = owned_->built.script_hashes;
  EXPECT_EQ(table().script_hashes_for("/index.html"), scripts);

  // A page's own inline hashes follow the shared script hashes in document order and are not
  // sorted in among them. The index page has no inline script, so it gets the shared list alone.
  std::vector<std::string> guide = scripts;
  guide.push_back("'sha256-qznLcsROx4GACP2dm0UCKCzCG+HiZ1guq6ZZDob/Tng='");
  guide.push_back(sha256_source("\n  const end = \"</scripts>\";\n"));
  EXPECT_EQ(table().script_hashes_for("/guide.html"), guide);

  // A path that isn't an HTML page gets an empty list, not the shared hashes, even when it names a
  // real asset such as the script here.
  for (const char* unknown : {"/nope.html", "/assets/index-ClepYLCl.js", "index.html", ""}) {
    EXPECT_THAT(table().script_hashes_for(unknown), IsEmpty()) << unknown;
  }
}

TEST_F(AssetTableTest, KeysDifferingInOneByteFindNothing) {
  using namespace std::string_view_literals;
  // An unknown string can hash to an occupied slot, so find has to compare the whole path. The sv
  // suffix keeps the NUL in one key, making it 12 bytes long; as a plain literal it would shrink
  // to "/index.html" and be found. The empty key must not match a free slot, whose path is empty
  // too.
  const std::string_view near_misses[] = {
      "/INDEX.html",
      "/index.HTML",
      "index.html",
      "//index.html",
      "/index.html/",
      "/index.htmlx",
      "/index.html\0"sv,
      "/index.htm",
      "/index",
      "/",
      "",
      "/assets/",
      "/assets",
      "assets/index-ClepYLCl.js",
      "/assets/index-ClepYLCl.j",
      "/assets/index-ClepYLCl.jsx",
      "/assets/index-clepYLCl.js",
      "/assets/nested",
      "/nested/worker-abc.mjs",
      "/assets\\nested\\worker-abc.mjs",
  };
  for (const std::string_view key : near_misses) {
    EXPECT_EQ(table().find(key), nullptr) << key;
    EXPECT_FALSE(table().get_asset(key).has_value()) << key;
  }
}

TEST_F(AssetTableTest, DamagedStreamsGiveNoAsset) {
  const std::string path = "/assets/index-ClepYLCl.js";
  std::string& stream = owned_->compressed_of(path);
  AssetEntry& entry = owned_->slot_of(path);
  // A copy, kept so that damaged versions can be made from it and the slot can be pointed at
  // intact bytes again.
  const std::string good = stream;

  // Brotli carries no checksum, so only damage the decoder can see counts:
  // garbage, trailing bytes after the last block, and streams cut short.
  struct Case {
    const char* name;
    std::string bytes;
  };
  // The two trailing cases begin with a complete, valid stream. Reaching its end is not enough for
  // success: input left over must also make the lookup fail, even when the leftover is a valid
  // stream itself.
  const Case cases[] = {
      {"garbage", std::string(good.size(), '\xff')},
      {"zeroed tail", good.substr(0, 4) + std::string(good.size() - 4, '\0')},
      {"trailing byte", good + "x"},
      {"trailing stream", good + good},
      {"empty", ""},
  };
  for (const auto& c : cases) {
    // The slot borrows these bytes for one pass only. It is pointed elsewhere, by the next pass or
    // after the loop, before another lookup takes place.
    std::string damaged = c.bytes;
    entry.data = reinterpret_cast<const std::uint8_t*>(damaged.data());
    entry.size = damaged.size();
    EXPECT_FALSE(table().get_asset(path).has_value()) << c.name;
  }

  // Every truncation of the stream, at each length.
  entry.data = reinterpret_cast<const std::uint8_t*>(good.data());
  for (std::size_t len = 0; len < good.size(); ++len) {
    entry.size = len;
    EXPECT_FALSE(table().get_asset(path).has_value()) << "cut to " << len;
  }
  // With the full length back, the same entry must decode again. This shows that the failures
  // above came from the cuts and not from a slot left broken.
  entry.size = good.size();
  EXPECT_EQ(table().get_asset(path), files_.at(path));
}

TEST_F(AssetTableTest, TruncatedLargeStreamGivesNoAsset) {
  // A stream longer than one 4,096-byte input piece, cut at piece borders and
  // between them.
  const std::string path = "/assets/font-latin-400.woff2";
  const std::string& stream = owned_->compressed_of(path);
  // Guards the test itself: if the font came to fit into one piece, the lengths below would no
  // longer cross a border.
  ASSERT_GT(stream.size(), 4096u);
  AssetEntry& entry = owned_->slot_of(path);
  // 4,096 ends exactly where the first piece does, and 4,097 leaves a single byte for the second.
  // Only the size changes; the data pointer still leads to the whole stream.
  for (const std::size_t len : {std::size_t{1}, std::size_t{4096}, std::size_t{4097}, stream.size() - 1}) {
    entry.size = len;
    EXPECT_FALSE(table().get_asset(path).has_value()) << len;
  }
}

TEST_F(AssetTableTest, DecodesAreEqualAndIndependent) {
  const std::string path = "/assets/index-ClepYLCl.js";
  auto first = table().get_asset(path);
  auto second = table().get_asset(path);
  ASSERT_TRUE(first && second);
  EXPECT_EQ(*first, *second);
  // Both results are alive here, so different addresses mean separate buffers. The change to the
  // first one below must then reach neither the second nor a later decode.
  EXPECT_NE(first->data(), second->data());
  (*first)[0] = '#';
  EXPECT_EQ(table().get_asset(path), files_.at(path));
  EXPECT_EQ(*second, files_.at(path));
}

TEST_F(AssetTableTest, ConcurrentLookupsDecodeTheSameBytes) {
  std::vector<std::optional<std::string>> results(4);
  std::vector<std::thread> threads;
  // Every thread writes to its own element of a vector that is already at full size, so no lock is
  // needed and the references stay valid. The results are read after all threads have been joined.
  for (auto& result : results) {
    threads.emplace_back([&] { result = table().get_asset("/assets/index-ClepYLCl.js"); });
  }
  for (auto& t : threads) t.join();
  for (const auto& result : results) EXPECT_EQ(result, files_.at("/assets/index-ClepYLCl.js"));
}

TEST(AssetBuilderTest, LargeFileRoundTrips) {
  // Output well beyond the decoder's first buffer, input in many pieces.
  TempDir dir;
  // The random 64 KiB keep the compressed stream above the 16,384 bytes asserted below, and the
  // run of 512 KiB of one letter makes the output far longer than the input.
  std::string big = random_bytes(64 * 1024, 7) + std::string(512 * 1024, 'a');
  // The builder refuses a folder without an entry page, so even a test about another file has to
  // write one.
  dir.write("/index.html", "<!doctype html>");
  dir.write("/assets/big.bin", big);
  auto built = tools::build_asset_table(dir.path());
  ASSERT_TRUE(built.ok()) << built.error();
  OwnedTable owned(std::move(built.value()));
  EXPECT_GT(owned.compressed_of("/assets/big.bin").size(), 4 * 4096u);
  EXPECT_EQ(AssetTable(owned.data).get_asset("/assets/big.bin"), big);
}

TEST(AssetBuilderTest, FailsWithoutAFolderOrAnEntryPage) {
  TempDir dir;
  auto missing = tools::build_asset_table(dir.path() / "does-not-exist");
  ASSERT_FALSE(missing.ok());
  EXPECT_THAT(missing.error(), ::testing::HasSubstr("does-not-exist"));

  dir.write("/assets/a.js", "1");
  // An index.html in a subfolder doesn't count as the entry page; it must lie at the top of the
  // folder.
  dir.write("/sub/index.html", "<p>");
  auto no_index = tools::build_asset_table(dir.path());
  ASSERT_FALSE(no_index.ok());
  EXPECT_THAT(no_index.error(), ::testing::HasSubstr("index.html"));
}

// There are as many slots as keys and none is free, so once every key is found under its own path,
// each must sit in exactly one slot. A count of 1 covers the smallest table that holds a key.
TEST(AssetBuilderTest, PerfectHashPlacesEveryKeyOnce) {
  for (const std::size_t count : {1, 2, 3, 5, 39, 100, 300}) {
    std::vector<std::string> keys;
    for (std::size_t i = 0; i < count; ++i) keys.push_back("/assets/file-" + std::to_string(i * 7919) + ".js");
    auto hash = tools::build_perfect_hash(keys);
    ASSERT_TRUE(hash.ok()) << hash.error();
    ASSERT_EQ(hash->slot_keys.size(), count);

    // Stands in for compressed data. The entries need something to point at, but find is the only
    // call made here and nothing gets decoded.
    const std::uint8_t byte = 0;
    std::vector<AssetEntry> slots;
    for (const std::size_t key : hash->slot_keys) {
      ASSERT_NE(key, tools::PerfectHash::kFreeSlot);
      slots.push_back(AssetEntry{keys[key], &byte, 1});
    }
    const AssetTableData data{hash->seed, hash->displacements, slots, {}, {}};
    const AssetTable table(data);
    for (const auto& key : keys) {
      const AssetEntry* entry = table.find(key);
      ASSERT_NE(entry, nullptr) << key;
      EXPECT_EQ(entry->path, key);
      EXPECT_EQ(table.find(key + "x"), nullptr);
    }
  }
}

// Equal keys hash alike whatever the seed, so no search could ever separate them. The builder must
// report an error for such input.
TEST(AssetBuilderTest, PerfectHashRejectsDuplicateKeys) {
  EXPECT_FALSE(tools::build_perfect_hash({"/a", "/b", "/a"}).ok());
}

// No keys is valid input, unlike duplicates: building succeeds, and a lookup in a table without
// slots must give null.
TEST(AssetBuilderTest, EmptyTableFindsNothing) {
  auto hash = tools::build_perfect_hash({});
  ASSERT_TRUE(hash.ok());
  const AssetTableData data{hash->seed, hash->displacements, {}, {}, {}};
  EXPECT_EQ(AssetTable(data).find("/index.html"), nullptr);
  EXPECT_THAT(AssetTable(data).iter_assets(), IsEmpty());
}

// Fixed strings are used here in place of the helper above, which ties the builder's exact output
// format to known values.
TEST(AssetBuilderTest, CspHashSources) {
  EXPECT_EQ(tools::csp_sha256_source(""), "'sha256-47DEQpj8HBSa+/TImW+5JCeuQeRkm5NMpJWZG3hSuFU='");
  EXPECT_EQ(tools::csp_sha256_source("alert('Hello, world.');"),
            "'sha256-qznLcsROx4GACP2dm0UCKCzCG+HiZ1guq6ZZDob/Tng='");
}

TEST(AssetBuilderTest, InlineScriptHashes) {
  const auto h = [](std::string_view body) { return sha256_source(body); };
  struct Case {
    const char* html;
    std::vector<std::string> expected;
  };
  // Tag and attribute names match in either case, and an end tag may have a space before its ">".
  // Any src attribute rules the body out, but data-src does not, nor does "src=x" within a quoted
  // value, where ">" doesn't close the tag either. An empty body gives nothing while a single
  // space is hashed. A script that is never closed gives no hash.
  const Case cases[] = {
      {"<html><body><div id=\"root\"></div></body></html>", {}},
      {"<script type=\"module\" crossorigin src=\"/assets/index.js\"></script>", {}},
      {"<script>a()</script>", {h("a()")}},
      {"<SCRIPT>a()</SCRIPT >", {h("a()")}},
      {"<script></script><script> </script>", {h(" ")}},
      {"<script src=x.js>ignored()</script>", {}},
      {"<script SRC='x.js'>ignored()</script>", {}},
      {"<script data-src=\"x\">kept()</script>", {h("kept()")}},
      {"<script data-note=\"src=x > y\">kept()</script>", {h("kept()")}},
      {"<script>let s = '</scripts>';</script>", {h("let s = '</scripts>';")}},
      {"<!-- <script>hidden()</script> --><script>b()</script>", {h("b()")}},
      {"<scripts>not()</scripts>", {}},
      {"<script>first()</script><p></p><script>second()</script>", {h("first()"), h("second()")}},
      {"<script>never closed", {}},
      {"<script", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(tools::inline_script_hashes(c.html), c.expected) << c.html;
}

TEST(AssetBuilderTest, EmittedSourceNamesEverything) {
  TempDir dir;
  dir.write("/index.html", "<script>x()</script>");
  // The quote and the question mark can't simply be pasted into a C++ string literal in all cases,
  // so this name shows how the emitter escapes them.
  dir.write("/assets/a\"b?.js", "1");
  auto built = tools::build_asset_table(dir.path());
  ASSERT_TRUE(built.ok()) << built.error();
  const std::string source = tools::emit_table_source(*built);
  EXPECT_THAT(source, ::testing::HasSubstr("embedded_asset_data()"));
  EXPECT_THAT(source, ::testing::HasSubstr("std::string_view(\"/index.html\", 11)"));
  // The length counts the characters of the path, 15, and not those of its escaped form. An octal
  // escape stops after three digits, whereas a hexadecimal one would run on into the "b" that
  // follows the quote.
  EXPECT_THAT(source, ::testing::HasSubstr("std::string_view(\"/assets/a\\042b\\077.js\", 15)"));
  // Taking 51 characters from position 1 drops the single quotes at both ends of the 53, so the
  // check doesn't depend on how the emitter writes them.
  EXPECT_THAT(source, ::testing::HasSubstr(tools::csp_sha256_source("x()").substr(1, 51)));
}

TEST(AssetBuilderTest, WritesOnlyWhenTheContentChanges) {
  TempDir dir;
  // The "gen" folder doesn't exist yet, so the first write also has to create it.
  const fs::path out = dir.path() / "gen" / "table.cpp";
  ASSERT_TRUE(tools::write_if_changed(out, "one").ok());
  // Setting the time back an hour makes a rewrite visible even where file times are coarse; two
  // writes in quick succession could otherwise carry the same time.
  const auto old_time = fs::file_time_type::clock::now() - std::chrono::hours(1);
  fs::last_write_time(out, old_time);

  ASSERT_TRUE(tools::write_if_changed(out, "one").ok());
  EXPECT_EQ(fs::last_write_time(out), old_time);

  ASSERT_TRUE(tools::write_if_changed(out, "two").ok());
  EXPECT_NE(fs::last_write_time(out), old_time);
  std::ifstream in(out);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "two");
  EXPECT_FALSE(fs::exists(out.string() + ".tmp"));
}

TEST(AssetContentTypeTest, ByExtensionOrContent) {
  using namespace std::string_view_literals;
  struct Case {
    std::string_view path;
    std::string_view bytes;
    std::string_view type;
  };
  // Binary samples use the sv suffix because they contain NUL bytes, at which a plain literal
  // would be cut. A container mark alone is not enough: RIFF with WAVE inside is not an image, and
  // an XML prolog before "<root/>" gives no SVG type. Whatever matches nothing, empty content
  // included, falls back to application/octet-stream.
  const Case cases[] = {
      {"/index.html", "<!doctype html>", "text/html"},
      {"/assets/index-ClepYLCl.js", "export {}", "text/javascript"},
      {"/assets/worker.mjs", "", "text/javascript"},
      {"/assets/index-4SexDw4K.css", "body{}", "text/css"},
      {"/assets/be-vietnam-pro-latin-400-normal-PpnXBOrz.woff2", "wOF2\0\1\0\0"sv, "font/woff2"},
      {"/assets/x.woff", "wOFF\0\1\0\0"sv, "font/woff"},
      {"/assets/refresh-Dyzs5XHD.webp", "RIFF\x24\0\0\0WEBPVP8 "sv, "image/webp"},
      {"/assets/riff.bin", "RIFF\x24\0\0\0WAVEfmt "sv, "application/octet-stream"},
      {"/assets/icon.png", "\x89PNG\r\n\x1a\n\0\0\0\rIHDR"sv, "image/png"},
      {"/favicon.ico", "\0\0\1\0\1\0\x20\x20"sv, "image/x-icon"},
      {"/assets/logo.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\"></svg>", "image/svg+xml"},
      {"/assets/logo2.svg", "<?xml version=\"1.0\"?>\n<svg></svg>", "image/svg+xml"},
      {"/assets/data.xml", "<?xml version=\"1.0\"?>\n<root/>", "application/octet-stream"},
      {"/assets/unknown", "hello", "application/octet-stream"},
      {"/assets/empty.txt", "", "application/octet-stream"},
      // The extension decides for the page's own files, whatever they hold.
      {"/assets/odd.js", "wOF2", "text/javascript"},
  };
  for (const auto& c : cases) EXPECT_EQ(asset_content_type(c.path, c.bytes), c.type) << c.path;
}

// The table built into this program from the page's build output.
TEST(EmbeddedAssetsTest, TableOfThisBuildIsSound) {
  const AssetTableData& data = embedded_asset_data();
  const AssetTable table(data);

  const auto index = table.get_asset("/index.html");
  ASSERT_TRUE(index.has_value());
  EXPECT_FALSE(index->empty());
  EXPECT_EQ(asset_content_type("/index.html", *index), "text/html");

  std::vector<std::string> computed;
  for (const auto& [path, bytes] : table.iter_assets()) {
    ASSERT_TRUE(path.starts_with("/")) << path;
    // Looking up a listed path must lead back to the very same stored bytes, so the listing and
    // the hash agree about each slot.
    EXPECT_EQ(table.find(path)->data, bytes.data()) << path;
    if (!is_script(path)) continue;
    const auto script = table.get_asset(path);
    ASSERT_TRUE(script.has_value()) << path;
    // Hashes the decoded script, since the listed hashes are made from the file's original bytes
    // and not from its compressed stream.
    computed.push_back(sha256_source(*script));
  }
  const std::vector<std::string> listed(data.script_hashes.begin(), data.script_hashes.end());
  EXPECT_THAT(listed, UnorderedElementsAreArray(computed));  // exactly one per script file
  EXPECT_TRUE(std::is_sorted(listed.begin(), listed.end()));

  for (const HtmlScriptHashes& page : data.html_script_hashes) {
    EXPECT_NE(table.find(page.html_path), nullptr) << page.html_path;
  }
  const auto for_index = table.script_hashes_for("/index.html");
  // Inline hashes may follow the shared ones, so the page's list can be longer. The check must
  // come first and be fatal, as std::equal below would read past the end of a shorter list.
  ASSERT_GE(for_index.size(), listed.size());
  EXPECT_TRUE(std::equal(listed.begin(), listed.end(), for_index.begin()));
}

}  // namespace
}  // namespace fc::shell
