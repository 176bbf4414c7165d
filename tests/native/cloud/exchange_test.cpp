/*
 * Exercises the file side of the cloud exchange against real files in a temporary folder.
 * resolve_cloud_file turns a path into its canonical form or BAD_PATH, and read_upload_file then
 * opens that path and checks the file again, because it may have changed in between.
 * normalize_page turns a received body into parsed data plus the bytes to keep, and store_page
 * puts bytes in place through a ".part" sibling and a rename. The fixture supplies the folders and
 * a private set of environment variables, which each path check looks up afresh.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>

#include "cloud/exchange.h"
#include "cloud_service/gzip_fixtures.h"
#include "support/files.h"

namespace fc::cloud {
namespace {

namespace fs = std::filesystem;
namespace gz = fakes::gz;

using fc::testing::read_file;

// Truncates and rewrites an existing file in place, and the temporary stream closes at the end of
// the statement, so the bytes are visible to the next call.
void write_file(const fs::path& p, std::string_view bytes) { std::ofstream(p, std::ios::binary) << bytes; }

// Inflates every byte of one gzip member (test-side check, no cap).
std::string gunzip(const std::string& bytes) {
  // The zeroed struct matters: null allocator fields make zlib use its own allocator.
  z_stream zs{};
  // Adding 16 to the window bits makes zlib accept only a gzip wrapper, so the header and trailer
  // are checked as well.
  EXPECT_EQ(inflateInit2(&zs, 16 + MAX_WBITS), Z_OK);
  // The cast only satisfies zlib's non-const pointer; inflate does not write to its input.
  zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  zs.avail_in = static_cast<uInt>(bytes.size());
  std::string out;
  int ret;
  // Runs while inflate returns Z_OK. Truncated input ends the loop too, because inflate reports an
  // error once it can make no progress.
  do {
    char buf[4096];
    zs.next_out = reinterpret_cast<Bytef*>(buf);
    zs.avail_out = sizeof buf;
    ret = inflate(&zs, Z_NO_FLUSH);
    // avail_out is what remains unused: after 10 bytes of output it is 4086, so 4096 - 4086 = 10
    // bytes are appended.
    out.append(buf, sizeof buf - zs.avail_out);
  } while (ret == Z_OK);
  // The stream end is reported only after the trailer's checksum and length have matched.
  EXPECT_EQ(ret, Z_STREAM_END);
  inflateEnd(&zs);
  return out;
}

// Gives each test its own folder tree with the four exchange folders under root_. Files placed in
// tmp_ but beside root_ serve as things outside the data root.
class ExchangeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "fc-exchange-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so it needs the string's writable buffer.
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    // The temporary directory may itself lie behind a link. Without the canonical form, results of
    // resolve would differ as text from paths built on root_.
    tmp_ = fs::canonical(tmpl);
    root_ = tmp_ / "root";
    for (const char* dir : {"notes-out", "backup-out", "notes-in", "restore-in"}) {
      fs::create_directories(root_ / "cloud" / dir);
    }
    env_["TFD_DATA_ROOT"] = root_.string();
  }
  // remove_all deletes links themselves and does not follow them, so links made by a test are no
  // danger to their targets.
  void TearDown() override { fs::remove_all(tmp_); }

  // The lookup holds a copy of env_ as it is now. Later changes to the map reach only lookups made
  // after them, which is why resolve asks for a new one on each call.
  EnvLookup env() const {
    return [vars = env_](const char* name) -> std::optional<std::string> {
      auto it = vars.find(name);
      if (it == vars.end()) return std::nullopt;
      return it->second;
    };
  }

  Result<std::string, CloudError> resolve(const std::string& path, ExchangeDir dir, bool must_exist) const {
    return resolve_cloud_file(path, dir, must_exist, env());
  }

  // The ASSERT returns from this helper only, so the calling test carries on with its next path.
  // The expected error has no status because no server was asked.
  void expect_bad_path(const std::string& path, ExchangeDir dir, bool must_exist) const {
    auto r = resolve(path, dir, must_exist);
    ASSERT_FALSE(r.ok()) << path;
    EXPECT_EQ(r.error(), (CloudError{"BAD_PATH", std::nullopt, false})) << path;
  }

  fs::path tmp_;
  fs::path root_;
  std::map<std::string, std::string> env_;
};

TEST_F(ExchangeTest, DataRootFromTheEnvironment) {
  const std::string name = "/cloud/notes-in/x.json.gz";
  // TFD_DATA_ROOT empty: the HOME rule applies.
  const fs::path home_root = tmp_ / "home" / "Library" / "Application Support" / "app.qelmor.feltcompass";
  // The folder must exist for the path to resolve, while x.json.gz itself is not created, since
  // must_exist is false.
  fs::create_directories(home_root / "cloud" / "notes-in");
  env_["TFD_DATA_ROOT"] = "";
  env_["HOME"] = (tmp_ / "home").string();
  auto r = resolve(home_root.string() + name, ExchangeDir::NotesIn, false);
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(r.value(), home_root.string() + name);
  // The data root set elsewhere: the HOME folder is outside it.
  env_["TFD_DATA_ROOT"] = root_.string();
  expect_bad_path(home_root.string() + name, ExchangeDir::NotesIn, false);
  // Neither variable: every path is refused.
  env_.clear();
  // The folder is still on disk here; it is refused only because no variable tells where the data
  // root is.
  expect_bad_path(root_.string() + name, ExchangeDir::NotesIn, false);
  // A data root that does not exist.
  env_["TFD_DATA_ROOT"] = (tmp_ / "missing").string();
  expect_bad_path(root_.string() + name, ExchangeDir::NotesIn, false);
}

TEST_F(ExchangeTest, FileNames) {
  const std::string dir = root_.string() + "/cloud/notes-in/";
  // Spaces and non-ASCII letters are allowed as long as the name is valid UTF-8.
  for (const char* name : {"a.json.gz", "a0-p3.json.gz", "ü.json.gz", "a b.json.gz"}) {
    auto r = resolve(dir + name, ExchangeDir::NotesIn, false);
    ASSERT_TRUE(r.ok()) << name;
    EXPECT_EQ(r.value(), dir + name);
  }
  // A name needs something before a lower-case ".json.gz", must not begin with a dot and may not
  // hold a backslash.
  for (const char* name :
       {".json.gz", ".a.json.gz", "a.JSON.GZ", "a.json", "a\\b.json.gz", "a.json.gz.tmp", "..", "."}) {
    expect_bad_path(dir + name, ExchangeDir::NotesIn, false);
  }
  // The byte FF cannot occur in UTF-8, so the name is refused despite its correct ending.
  expect_bad_path(dir + "\xFF.json.gz", ExchangeDir::NotesIn, false);
  expect_bad_path("a.json.gz", ExchangeDir::NotesIn, false);  // no folder part
  expect_bad_path("", ExchangeDir::NotesIn, false);
  expect_bad_path("/", ExchangeDir::NotesIn, false);
}

TEST_F(ExchangeTest, PathsWithANulByteAreRefused) {
  using namespace std::string_literals;
  const std::string dir = root_.string() + "/cloud/";
  // The name, or the folder part, cut at the NUL would pass the checks.
  for (const auto& [path, exchange] : {
           // The s suffix keeps the bytes after the NUL. As a std::string the first path ends in
           // ".json.gz", but a system call taking a C string would see only ".../restore-in/z".
           std::pair{dir + "restore-in/z\0evil.json.gz"s, ExchangeDir::RestoreIn},
           std::pair{dir + "restore-in/a.json.gz\0"s, ExchangeDir::RestoreIn},
           std::pair{dir + "backup-out\0/../../x/b.json.gz"s, ExchangeDir::BackupOut},
       }) {
    expect_bad_path(path, exchange, false);
  }
  EXPECT_FALSE(fs::exists(root_ / "cloud" / "restore-in" / "z"));
}

TEST_F(ExchangeTest, Folders) {
  const std::string notes_in = root_.string() + "/cloud/notes-in/x.json.gz";
  EXPECT_TRUE(resolve(notes_in, ExchangeDir::NotesIn, false).ok());
  // The folder is right in itself, but it must also be the one the caller asked for.
  expect_bad_path(notes_in, ExchangeDir::RestoreIn, false);
  expect_bad_path(root_.string() + "/cloud/backup-out/x.json.gz", ExchangeDir::NotesOut, false);

  // Redundant components are canonicalised away.
  auto r = resolve(root_.string() + "//cloud/./restore-in/../notes-in/x.json.gz", ExchangeDir::NotesIn, false);
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(r.value(), notes_in);

  // Deeper inside the data root is fine; a folder of that name elsewhere is not.
  fs::create_directories(root_ / "x" / "cloud" / "notes-in");
  EXPECT_TRUE(resolve(root_.string() + "/x/cloud/notes-in/x.json.gz", ExchangeDir::NotesIn, false).ok());
  fs::create_directories(tmp_ / "cloud" / "notes-in");
  expect_bad_path((tmp_ / "cloud" / "notes-in" / "x.json.gz").string(), ExchangeDir::NotesIn, false);
  fs::create_directories(tmp_ / "root-other" / "cloud" / "notes-in");
  // "root-other" starts with the same letters as "root", so a plain text prefix test would let it
  // in. Containment has to be judged by whole path components.
  expect_bad_path((tmp_ / "root-other" / "cloud" / "notes-in" / "x.json.gz").string(), ExchangeDir::NotesIn, false);
  // The folder itself must exist, and sit right under "cloud".
  expect_bad_path(root_.string() + "/cloud/missing/notes-in/x.json.gz", ExchangeDir::NotesIn, false);
  fs::create_directories(root_ / "notes-in");
  // The folder has the right name and lies inside the data root, but its parent is not "cloud".
  expect_bad_path(root_.string() + "/notes-in/x.json.gz", ExchangeDir::NotesIn, false);

  // A link that ends inside the data root: the canonical folder is reported.
  fs::create_directory_symlink(root_ / "cloud" / "notes-in", tmp_ / "link");
  r = resolve((tmp_ / "link" / "x.json.gz").string(), ExchangeDir::NotesIn, false);
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(r.value(), notes_in);
  // A link to a folder outside.
  fs::create_directory_symlink(tmp_ / "cloud", root_ / "cloud-link");
  // As text the path lies under root_, but its canonical folder is cloud/notes-in directly under
  // tmp_, outside the data root.
  expect_bad_path(root_.string() + "/cloud-link/notes-in/x.json.gz", ExchangeDir::NotesIn, false);
}

TEST_F(ExchangeTest, UploadsMustNameAnExistingRegularFile) {
  const fs::path dir = root_ / "cloud" / "backup-out";
  write_file(dir / "b.json.gz", "batch");
  auto r = resolve((dir / "b.json.gz").string(), ExchangeDir::BackupOut, true);
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(r.value(), (dir / "b.json.gz").string());

  // Even a link to a valid batch in the same folder is refused: the last component must itself be
  // a regular file.
  fs::create_symlink(dir / "b.json.gz", dir / "link.json.gz");
  expect_bad_path((dir / "link.json.gz").string(), ExchangeDir::BackupOut, true);
  fs::create_directory(dir / "folder.json.gz");
  expect_bad_path((dir / "folder.json.gz").string(), ExchangeDir::BackupOut, true);
  expect_bad_path((dir / "missing.json.gz").string(), ExchangeDir::BackupOut, true);
  // Opening a pipe for reading normally blocks until a writer appears, so a check that simply
  // opened the file would hang here.
  ASSERT_EQ(::mkfifo((dir / "pipe.json.gz").c_str(), 0600), 0);
  expect_bad_path((dir / "pipe.json.gz").string(), ExchangeDir::BackupOut, true);
  // Downloads may name a file that does not exist yet.
  EXPECT_TRUE(resolve((root_ / "cloud" / "restore-in" / "missing.json.gz").string(), ExchangeDir::RestoreIn, false));
}

TEST_F(ExchangeTest, AnUploadWithAnotherNameIsNotRead) {
  // A batch hard-linked into the folder from outside is not the worker's.
  write_file(tmp_ / "outside", "secret");
  const fs::path linked = root_ / "cloud" / "backup-out" / "h.json.gz";
  fs::create_hard_link(tmp_ / "outside", linked);
  auto resolved = resolve(linked.string(), ExchangeDir::BackupOut, true);
  // resolve accepts the file although it has two names; the refusal comes from read_upload_file.
  ASSERT_TRUE(resolved.ok());
  EXPECT_EQ(read_upload_file(resolved.value(), 1000, "TOO_LARGE").error().code, "BAD_PATH");
  // Its only name left: it is read.
  fs::remove(tmp_ / "outside");
  // Removing the outside name lowers the link count from 2 to 1, and the same resolved path can
  // now be read.
  EXPECT_EQ(read_upload_file(resolved.value(), 1000, "TOO_LARGE").value(), "secret");
}

TEST_F(ExchangeTest, ReadsUploadsUpToTheCheckedSize) {
  const fs::path dir = root_ / "cloud" / "notes-out";
  // The limit is inclusive: 4096 bytes are read, 4097 are refused with the code the caller passed
  // in. An empty file is a valid, empty result.
  const std::uint64_t max = 4096;
  write_file(dir / "exact.json.gz", std::string(max, 'x'));
  write_file(dir / "over.json.gz", std::string(max + 1, 'x'));
  write_file(dir / "empty.json.gz", "");

  auto exact = read_upload_file((dir / "exact.json.gz").string(), max, "REQUEST_TOO_LARGE");
  ASSERT_TRUE(exact.ok());
  EXPECT_EQ(exact.value().size(), max);
  auto empty = read_upload_file((dir / "empty.json.gz").string(), max, "REQUEST_TOO_LARGE");
  ASSERT_TRUE(empty.ok());
  EXPECT_EQ(empty.value(), "");
  auto over = read_upload_file((dir / "over.json.gz").string(), max, "REQUEST_TOO_LARGE");
  ASSERT_FALSE(over.ok());
  EXPECT_EQ(over.error(), (CloudError{"REQUEST_TOO_LARGE", std::nullopt, false}));

  // A link put in the file's place after it was checked is not followed.
  const std::string resolved = resolve((dir / "swap.json.gz").string(), ExchangeDir::NotesOut, false).value();
  write_file(tmp_ / "secret", "not for upload");
  // The path was resolved while nothing had this name, so only the check made at reading time can
  // catch the link.
  fs::create_symlink(tmp_ / "secret", dir / "swap.json.gz");
  auto swapped = read_upload_file(resolved, max, "REQUEST_TOO_LARGE");
  ASSERT_FALSE(swapped.ok());
  EXPECT_EQ(swapped.error().code, "BAD_PATH");
  // Neither is a pipe read from, nor a missing file.
  ASSERT_EQ(::mkfifo((dir / "pipe.json.gz").c_str(), 0600), 0);
  // The caller's code is kept for size refusals; a file of the wrong kind gives BAD_PATH whatever
  // that code is.
  EXPECT_EQ(read_upload_file((dir / "pipe.json.gz").string(), max, "X").error().code, "BAD_PATH");
  EXPECT_EQ(read_upload_file((dir / "gone.json.gz").string(), max, "X").error().code, "BAD_PATH");
}

TEST_F(ExchangeTest, AnUploadWhoseSizeChangedAfterTheCheckIsNotRead) {
  const fs::path file = root_ / "cloud" / "backup-out" / "b.json.gz";
  const std::string batch = gz::gzip(R"({"hands":[1,2,3]})");
  struct Case {
    const char* name;
    // Handed to read_upload_file as its last argument, which runs it between the size check and
    // the read, so the race happens the same way on every run.
    std::function<void()> change;
  };
  // Growth by four bytes, loss of one and a doubled length must all be noticed, since a partly
  // changed batch must not be returned.
  const Case cases[] = {
      {"grew", [&] { std::ofstream(file, std::ios::binary | std::ios::app) << "more"; }},
      {"shrank", [&] { fs::resize_file(file, batch.size() - 1); }},
      {"replaced by a longer one in place", [&] { write_file(file, batch + batch); }},
  };
  for (const auto& c : cases) {
    // Restores the original batch, because the previous row's change altered the file.
    write_file(file, batch);
    // The limit of 1 << 20, or 1048576 bytes, is far above these sizes, so a refusal can come only
    // from the change and carries BAD_PATH.
    auto read = read_upload_file(file.string(), 1 << 20, "BATCH_TOO_LARGE", c.change);
    ASSERT_FALSE(read.ok()) << c.name;
    EXPECT_EQ(read.error(), (CloudError{"BAD_PATH", std::nullopt, false})) << c.name;
  }
  // Unchanged, it is read whole.
  write_file(file, batch);
  bool ran = false;
  auto read = read_upload_file(file.string(), 1 << 20, "BATCH_TOO_LARGE", [&] { ran = true; });
  ASSERT_TRUE(read.ok());
  // Shows that the callback really runs and that running it alone causes no refusal.
  EXPECT_TRUE(ran);
  EXPECT_EQ(read.value(), batch);
}

TEST(NormalizePageTest, PlainPagesAreStoredAsTheGzipOfTheirData) {
  struct Case {
    std::string body;
    std::string data;  // compact JSON of `data`, and the stored text
  };
  // Only an object with a "data" member is unwrapped; other JSON is kept whole. The expected text
  // is compact with sorted keys, so z before a in the body comes out as a before z.
  const Case cases[] = {
      {R"({"data": null})", "null"},
      {R"([1, 2])", "[1,2]"},
      {R"({"hands": [1], "next_cursor": "c"})", R"({"hands":[1],"next_cursor":"c"})"},
      {R"({"data": {"z": 1, "a": [true]}, "meta": 1})", R"({"a":[true],"z":1})"},
      {R"( "text" )", R"("text")"},
  };
  for (const auto& c : cases) {
    auto page = normalize_page(c.body);
    ASSERT_TRUE(page.ok()) << c.body;
    EXPECT_EQ(page->data.dump(), c.data);
    const std::string& bytes = page->bytes;
    // Even the smallest gzip file has a 10-byte header and an 8-byte trailer.
    ASSERT_GE(bytes.size(), 18u);
    // The header is fixed, with its time field zero, so it does not vary with the time of storing.
    // The explicit length 10 keeps the zero bytes from ending the string early.
    EXPECT_EQ(bytes.substr(0, 10), std::string("\x1F\x8B\x08\x00\x00\x00\x00\x00\x00\xFF", 10));
    EXPECT_EQ(gunzip(bytes), c.data);
  }
}

TEST(NormalizePageTest, GzipPagesAreCheckedAndStoredAsReceived) {
  const std::string envelope = R"({"data": {"hands": [1, 2, 3], "next_cursor": null}})";
  struct Case {
    std::string name;
    std::string body;
    std::optional<std::string> data;  // nullopt: refused with BAD_RESPONSE
  };
  // Only the first gzip member counts: what follows it is neither parsed nor a reason to refuse.
  // Damage within that member, in its header, data, checksum or length, refuses the page.
  const Case cases[] = {
      {"envelope", gz::gzip(envelope), R"({"hands":[1,2,3],"next_cursor":null})"},
      {"no envelope", gz::gzip(R"({"notes": []})"), R"({"notes":[]})"},
      {"two members", gz::two_members(R"({"data": 1})", "garbage"), "1"},
      {"trailing bytes", gz::gzip(R"({"data": 2})") + "junk", "2"},
      {"bad checksum", gz::with_bad_crc(envelope), std::nullopt},
      {"bad length", gz::with_bad_length(envelope), std::nullopt},
      {"cut short", gz::gzip(envelope).substr(0, 20), std::nullopt},
      {"header only", std::string("\x1F\x8B", 2), std::nullopt},
      {"bad method", std::string("\x1F\x8B\x07\x00\x00\x00\x00\x00\x00\xFF", 10) + "abc", std::nullopt},
      {"not json", gz::gzip("<html>"), std::nullopt},
      {"empty", gz::gzip(""), std::nullopt},
  };
  for (const auto& c : cases) {
    auto page = normalize_page(c.body);
    if (!c.data) {
      ASSERT_FALSE(page.ok()) << c.name;
      EXPECT_EQ(page.error(), (CloudError{"BAD_RESPONSE", std::nullopt, false})) << c.name;
      // A refused page has no data or bytes to compare.
      continue;
    }
    ASSERT_TRUE(page.ok()) << c.name;
    EXPECT_EQ(page->data.dump(), *c.data) << c.name;
    // The bytes stay exactly as received, trailing junk included. They therefore still hold the
    // envelope that page->data no longer has.
    EXPECT_EQ(page->bytes, c.body) << c.name;
  }
  // The lone 1F is just half of the gzip signature, and it is not JSON either.
  for (const char* body : {"", "<html>", "{", "\x1F"}) {
    EXPECT_EQ(normalize_page(body).error().code, "BAD_RESPONSE") << body;
  }
}

TEST(NormalizePageTest, InflatesAtMostTheLimit) {
  const std::string value = R"({"data": 7})";
  // Exactly at the limit: read whole, its checksum checked.
  auto exact = normalize_page(gz::padded(value, ' ', PAGE_INFLATE_MAX));
  ASSERT_TRUE(exact.ok());
  EXPECT_EQ(exact->data, 7);
  std::string exact_bad = gz::padded(value, ' ', PAGE_INFLATE_MAX);
  // The last eight bytes are the checksum and the length, four each, so this flips one bit of the
  // checksum. The refusal proves that a page exactly at the limit is read through to its trailer.
  exact_bad[exact_bad.size() - 8] = static_cast<char>(exact_bad[exact_bad.size() - 8] ^ 1);
  EXPECT_EQ(normalize_page(exact_bad).error().code, "BAD_RESPONSE");

  // One byte over: cut at the limit; what is there is still one JSON value.
  auto over = normalize_page(gz::padded(value, ' ', PAGE_INFLATE_MAX + 1));
  ASSERT_TRUE(over.ok());
  // Reading stops before the trailer, so no checksum is verified; the page passes because the cut
  // text is the value followed by spaces.
  EXPECT_EQ(over->data, 7);
  // A cut that leaves more than one value, and a bomb of zero bytes.
  EXPECT_EQ(normalize_page(gz::padded(value, 'x', PAGE_INFLATE_MAX + 1)).error().code, "BAD_RESPONSE");
  // 1 << 28 is 268435456 zero bytes. A zero byte is not JSON whitespace, so the part kept cannot
  // parse.
  EXPECT_EQ(normalize_page(gz::padded("", '\0', std::size_t{1} << 28)).error().code, "BAD_RESPONSE");
}

TEST_F(ExchangeTest, StorePageWritesTheSiblingThenRenames) {
  const fs::path dir = root_ / "cloud" / "restore-in";
  const std::string dest = (dir / "a0-p3.json.gz").string();
  ASSERT_TRUE(store_page(dest, "first").ok());
  EXPECT_EQ(read_file(dest), "first");
  // The sibling's name swaps ".gz" for ".part", and the rename leaves nothing under it.
  EXPECT_FALSE(fs::exists(dir / "a0-p3.json.part"));
  ASSERT_TRUE(store_page(dest, "second").ok());
  EXPECT_EQ(read_file(dest), "second");

  // A failed rename keeps the old file and leaves the sibling.
  static int calls = 0;
  // Takes renameat's parameters and fails in the same way, with -1 and errno set. It may not
  // capture, or it could not become a function pointer, hence the static counter.
  auto failing = [](int, const char*, int, const char*) {
    ++calls;
    errno = EIO;
    return -1;
  };
  auto r = store_page(dest, "third", +failing);
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error(), (CloudError{"DISK_WRITE_FAILED", std::nullopt, false}));
  // A single call means that a failed rename is not tried again.
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(read_file(dest), "second");
  EXPECT_EQ(read_file(dir / "a0-p3.json.part"), "third");

  // A real rename failure: the name is taken by a folder that is not empty.
  fs::create_directories(dir / "d.json.gz" / "inside");
  EXPECT_EQ(store_page((dir / "d.json.gz").string(), "x").error().code, "DISK_WRITE_FAILED");
  EXPECT_TRUE(fs::is_directory(dir / "d.json.gz" / "inside"));
  EXPECT_EQ(read_file(dir / "d.json.part"), "x");
}

TEST_F(ExchangeTest, StorePageFollowsNoLinkAndNeedsItsFolder) {
  const fs::path dir = root_ / "cloud" / "notes-in";
  write_file(tmp_ / "target", "untouched");
  // The link sits where the sibling would be written; following it would overwrite a file outside
  // the data root.
  fs::create_symlink(tmp_ / "target", dir / "n.json.part");
  EXPECT_EQ(store_page((dir / "n.json.gz").string(), "x").error().code, "DISK_WRITE_FAILED");
  EXPECT_EQ(read_file(tmp_ / "target"), "untouched");
  EXPECT_FALSE(fs::exists(dir / "n.json.gz"));

  // A link under the final name is replaced, its target left alone.
  fs::create_symlink(tmp_ / "target", dir / "m.json.gz");
  ASSERT_TRUE(store_page((dir / "m.json.gz").string(), "new").ok());
  // Renaming replaces the link itself, which is why the final name may be a link while the sibling
  // may not.
  EXPECT_FALSE(fs::is_symlink(dir / "m.json.gz"));
  EXPECT_EQ(read_file(dir / "m.json.gz"), "new");
  EXPECT_EQ(read_file(tmp_ / "target"), "untouched");

  // The missing folder is reported as a write failure and not created.
  EXPECT_EQ(store_page((root_ / "gone" / "x.json.gz").string(), "x").error().code, "DISK_WRITE_FAILED");
}

TEST_F(ExchangeTest, StorePageNeverWritesThroughAHardLink) {
  const fs::path dir = root_ / "cloud" / "restore-in";
  write_file(tmp_ / "outside", "untouched");
  // Both names share one file, so truncating the sibling would also empty the outside file. The
  // store has to refuse before it changes anything.
  fs::create_hard_link(tmp_ / "outside", dir / "h.json.part");
  EXPECT_EQ(store_page((dir / "h.json.gz").string(), "x").error().code, "DISK_WRITE_FAILED");
  EXPECT_EQ(read_file(tmp_ / "outside"), "untouched");
  EXPECT_FALSE(fs::exists(dir / "h.json.gz"));

  // A sibling an earlier store left behind is the program's own: replaced.
  write_file(dir / "s.json.part", "stale and longer");
  // The leftover is longer than the new text on purpose: overwritten without truncation it would
  // read "newle and longer".
  ASSERT_TRUE(store_page((dir / "s.json.gz").string(), "new").ok());
  EXPECT_EQ(read_file(dir / "s.json.gz"), "new");
  EXPECT_FALSE(fs::exists(dir / "s.json.part"));
}

}  // namespace
}  // namespace fc::cloud
