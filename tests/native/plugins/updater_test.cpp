// The updater against a loopback HTTPS server with a test CA, and update
// keys made at test time.
#include "shell/plugins/updater.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <set>
#include <thread>

#include "plugins/fake_host.h"
#include "plugins/update_support.h"
#include "shell/plugins/process_plugin.h"
#include "shell/plugins/updater_plugin.h"
#include "shell/plugins/version.h"
#include "support/fake_app.h"

namespace fc::shell::plugins {
namespace {

using fc::testing::Route;
using fc::testing::TarEntry;

// Takes the updater through check, download and install against a local server, and compares the
// install folder before and after. The fixture lays out an old installation, and each test serves
// a manifest and mostly a package, then drives an `Updater` directly or through its plugin. The
// order matters throughout: a download needs an earlier check that made an offer, and an install
// needs a finished download. Failed updates must leave the folder and its surroundings as they
// were. The last tests check that the release signing tool and the shipped public key fit the same
// parsers.
constexpr const char* kCurrent = "2026.1028.3";
constexpr const char* kNext = "2026.1029.1";

// A real script that prints its version, so running the installed file shows which version is in
// place.
std::string program_script(const std::string& version) { return "#!/bin/sh\necho " + version + "\n"; }

// A complete program with one of each permitted kind: a folder, executables, a plain file and a
// relative link. The program must stay second, because the case without a program removes the
// entry at index 1.
std::vector<TarEntry> good_entries(const std::string& version) {
  return {{"bin/", "", '5', 0755},
          {"bin/feltcompass", program_script(version), '0', 0755},
          {"share/feltcompass/worker/tfworker.py", "print('" + version + "')\n"},
          {"share/feltcompass/python/bin/python3.13", "interp", '0', 0755},
          {"share/feltcompass/python/bin/python3", "", '2', 0777, "python3.13"}};
}

// The comment that is signed along with the package. It names the version and platform the package
// was made for, which lets the updater refuse a validly signed package offered as something else.
std::string trusted(const std::string& version, const std::string& platform = "linux-x86_64") {
  return "timestamp:1761700000 file:feltcompass.tar.gz version:" + version + " platform:" + platform;
}

// Each test gets its own folder, CA, server and key pair, so nothing carries over from one test to
// the next.
class UpdaterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    parent_ = tmp_.path() / "opt";
    // The install folder is the only entry of `opt`, so anything else that `neighbours()` lists
    // there was left by the updater.
    layout_ = InstallLayout{parent_ / "feltcompass", "bin/feltcompass"};
    testing::write_file(layout_.prefix / "bin/feltcompass", program_script(kCurrent), 0755);
    testing::write_file(layout_.prefix / "share/feltcompass/worker/tfworker.py", "print('old')\n");
    // Taken last, once the old installation is complete; the tests compare against it after a
    // failed update.
    before_ = testing::snapshot(layout_.prefix);
  }

  // Both the manifest and the package client get the test CA; with it missing from one, that step
  // would fail on the certificate.
  UpdaterOptions options() const {
    UpdaterOptions o;
    o.manifest_http.ca_file = pki_.ca_file();
    o.package_http.ca_file = pki_.ca_file();
    o.layout = layout_;
    return o;
  }

  // Built on demand because the server's port and the key differ from run to run.
  nlohmann::json settings() const {
    return {{"endpoints", {server_.url("/updates/latest.json")}}, {"pubkey", keys_.pubkey()}};
  }

  // Takes the signature as plain text and does not check it, so a test can offer a package with a
  // wrong one. The package address can point elsewhere through `url_path`.
  nlohmann::json manifest(const std::string& version, const std::string& signature,
                          const std::string& url_path = "/pkg.tar.gz") const {
    return {{"version", version},
            {"notes", "Fixes"},
            {"pub_date", "2026-10-29T09:00:00Z"},
            {"platforms", {{"linux-x86_64", {{"url", server_.url(url_path)}, {"signature", signature}}}}}};
  }

  // Serves a manifest for `kNext` with `package` signed by `signature`.
  void serve(const std::string& package, const std::string& signature, Route::Length length = Route::Length::Exact,
             std::size_t claimed = 0) {
    // Both routes are replaced together, so the manifest's signature and the served package belong
    // to the same case.
    server_.route("/updates/latest.json", Route{200, manifest(kNext, signature).dump()});
    server_.route("/pkg.tar.gz", Route{200, package, length, claimed});
  }

  // The entries next to the install folder (staging leftovers show here).
  std::set<std::string> neighbours() const {
    std::set<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(parent_)) out.insert(e.path().filename().string());
    return out;
  }

  // The order of these members counts: the CA file is written into `tmp_`, and the server takes
  // its certificate from `pki_`. They are destroyed in reverse, so the server's thread has ended
  // before the certificates and the folder go.
  testing::TempDir tmp_;
  testing::TestPki pki_{tmp_.path()};
  testing::TlsServer server_{pki_};
  testing::UpdateKeyPair keys_;
  std::filesystem::path parent_;
  InstallLayout layout_;
  std::map<std::string, std::string> before_;
};

TEST(VersionTest, ComparesNumbersPartByPart) {
  struct Case {
    const char* a;
    const char* b;
    int expected;
  };
  // Parts compare as numbers: 105 is below 1028 and 10 is above 9, where comparing text would say
  // the opposite. An earlier part outweighs all later ones, and missing parts count as zero, so
  // 1.2 equals 1.2.0 but is below 1.2.0.1.
  const Case cases[] = {
      {"2026.105.1", "2026.1028.3", -1},
      {"2026.1028.3", "2026.1028.3", 0},
      {"2026.1028.10", "2026.1028.9", 1},
      {"2027.1.1", "2026.1231.999", 1},
      {"1.2", "1.2.0", 0},
      {"1.2.0.1", "1.2", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
    auto a = parse_version(c.a);
    auto b = parse_version(c.b);
    ASSERT_TRUE(a && b);
    const int got = compare_versions(*a, *b);
    // Reduces the result to -1, 0 or 1, because only its sign matters: 5 gives 1 - 0 = 1 and -5
    // gives 0 - 1 = -1.
    EXPECT_EQ((got > 0) - (got < 0), c.expected);
  }
  // Parsing is strict: an empty part, a letter, a suffix, a closing dot or a leading space makes
  // the whole version invalid rather than being skipped.
  for (const char* bad : {"", "2026..1", "v2026.1.1", "2026.1.1-beta", "2026.1.", " 2026.1.1"})
    EXPECT_FALSE(parse_version(bad)) << bad;
}

TEST_F(UpdaterTest, OffersOnlyANewerVersion) {
  struct Case {
    const char* version;
    bool offered;
  };
  // The running version is 2026.1028.3. The same version is not offered again, and older ones are
  // not offered either, so a server cannot move an installation back. 2026.105.1 is older,
  // although its text sorts after 2026.1028.3.
  const Case cases[] = {{"2026.1029.1", true},  {"2026.1028.4", true}, {"2026.1028.3", false},
                        {"2026.1028.2", false}, {"2026.105.1", false}, {"2025.1231.9", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.version);
    // No package route is set: the check has to decide from the manifest alone.
    server_.route("/updates/latest.json", Route{200, manifest(c.version, "c2ln").dump()});
    Updater updater(options());
    auto offer = updater.check(settings(), kCurrent);
    ASSERT_TRUE(offer) << offer.error();
    if (!c.offered) {
      // Having nothing newer is a success with a null offer, not an error.
      EXPECT_TRUE(offer->is_null());
      continue;
    }
    EXPECT_EQ(offer.value()["version"], c.version);
    EXPECT_EQ(offer.value()["currentVersion"], kCurrent);
    EXPECT_EQ(offer.value()["date"], "2026-10-29T09:00:00Z");
    EXPECT_EQ(offer.value()["notes"], "Fixes");
    // The manifest is passed on whole beside the picked fields.
    EXPECT_EQ(offer.value()["rawJson"]["version"], c.version);
  }
}

TEST_F(UpdaterTest, RefusesBadManifestsAndEndpoints) {
  // Starts from a valid manifest and applies one change, so the expected error can come from that
  // change alone.
  auto with = [this](auto change) {
    auto m = manifest(kNext, "c2ln");
    change(m);
    return m.dump();
  };
  struct Case {
    const char* name;
    std::string body;
    nlohmann::json settings;
    const char* error;
  };
  // The check itself refuses all of these, before any download is asked for. The last two keep a
  // valid manifest and spoil the settings instead: an endpoint without HTTPS and a public key that
  // does not parse.
  const Case cases[] = {
      {"not JSON", "{\"version\": ", settings(), "malformed update manifest: not JSON"},
      {"no version", with([](auto& m) { m.erase("version"); }), settings(), "malformed update manifest: no version"},
      {"bad version", with([](auto& m) { m["version"] = "2026.10x"; }), settings(), "is not made of dot-separated"},
      {"no platforms", with([](auto& m) { m.erase("platforms"); }), settings(),
       "malformed update manifest: no platforms"},
      {"another platform", with([](auto& m) {
         // The package entry stays as it was and only its platform name changes. The right side
         // copies the entry before the assignment replaces `platforms`.
         m["platforms"] = {{"darwin-x86_64", m["platforms"]["linux-x86_64"]}};
       }),
       settings(), "the update has no package for linux-x86_64"},
      {"unsigned", with([](auto& m) { m["platforms"]["linux-x86_64"].erase("signature"); }), settings(),
       "the update is not signed"},
      {"plain HTTP package",
       with([](auto& m) { m["platforms"]["linux-x86_64"]["url"] = "http://127.0.0.1/pkg.tar.gz"; }), settings(),
       "only HTTPS is allowed"},
      {"plain HTTP endpoint",
       manifest(kNext, "c2ln").dump(),
       {{"endpoints", {"http://127.0.0.1:1/updates/latest.json"}}, {"pubkey", keys_.pubkey()}},
       "the update endpoint must use HTTPS"},
      {"bad key",
       manifest(kNext, "c2ln").dump(),
       {{"endpoints", {server_.url("/updates/latest.json")}}, {"pubkey", "eA=="}},
       "the update public key"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    server_.route("/updates/latest.json", Route{200, c.body});
    Updater updater(options());
    auto offer = updater.check(c.settings, kCurrent);
    ASSERT_FALSE(offer);
    EXPECT_NE(offer.error().find(c.error), std::string::npos) << offer.error();
  }
}

TEST_F(UpdaterTest, RefusesAServerOutsideTheTrustStore) {
  // The manifest is a valid one, so the refusal can come only from the certificate.
  server_.route("/updates/latest.json", Route{200, manifest(kNext, "c2ln").dump()});
  UpdaterOptions o = options();
  o.manifest_http.ca_file = (tmp_.path() / "empty.pem").string();
  // An empty file holds no CA, so the server's certificate cannot be traced to a known one. The
  // file has to exist before the check opens it.
  testing::write_file(o.manifest_http.ca_file, "");
  Updater updater(o);
  auto offer = updater.check(settings(), kCurrent);
  ASSERT_FALSE(offer);
  EXPECT_NE(offer.error().find("fetching"), std::string::npos) << offer.error();
}

TEST_F(UpdaterTest, ReportsProgressWithAndWithoutALength) {
  const std::string package = testing::tar_gz(good_entries(kNext));
  // Without a length the client learns the end from the closed connection, and a complete package
  // must still be accepted.
  for (auto length : {Route::Length::Exact, Route::Length::None}) {
    SCOPED_TRACE(length == Route::Length::Exact ? "with a length" : "without a length");
    serve(package, keys_.sign(package, trusted(kNext)), length);
    Updater updater(options());
    ASSERT_TRUE(updater.check(settings(), kCurrent));
    std::vector<nlohmann::json> events;
    auto status = updater.download(kNext, [&events](const nlohmann::json& e) { events.push_back(e); });
    ASSERT_TRUE(status) << status.error();
    // At least Started, one Progress and Finished; the loop below relies on there being a first
    // and a last event.
    ASSERT_GE(events.size(), 3u);
    EXPECT_EQ(events.front()["type"], "Started");
    // An unknown length is reported as null, so a progress display can tell it from a size of
    // zero.
    if (length == Route::Length::Exact) EXPECT_EQ(events.front()["contentLength"], package.size());
    else EXPECT_TRUE(events.front()["contentLength"].is_null());
    std::size_t received = 0;
    // Leaves out the first and the last event: with five events it visits 1 to 3. The chunk sizes
    // must add up to the whole package, so no bytes are counted twice or left out.
    for (std::size_t i = 1; i + 1 < events.size(); ++i) {
      EXPECT_EQ(events[i]["type"], "Progress");
      received += events[i]["chunkLength"].get<std::size_t>();
    }
    EXPECT_EQ(received, package.size());
    EXPECT_EQ(events.back(), nlohmann::json({{"type", "Finished"}}));
  }
}

TEST_F(UpdaterTest, EveryBadPackageLeavesTheInstallationUntouched) {
  const std::string good = testing::tar_gz(good_entries(kNext));
  testing::UpdateKeyPair other;
  // Another key under the configured id: the comparison of ids passes, and the signature itself
  // has to be refused.
  testing::UpdateKeyPair same_id;
  same_id.set_id(keys_.id());
  std::string tampered = good;
  // Flips one bit in the middle; the length stays the same, so the transfer succeeds and the
  // signature has to catch it.
  tampered[tampered.size() / 2] ^= 0x01;
  // A signature whose trusted comment was changed after signing.
  std::string comment_changed = keys_.sign(good, trusted(kNext));
  {
    // Only the outer base64 layer is undone. The replaced text is 20 characters long on both
    // sides, and the two signature lines stay as they were, so just the signature over the comment
    // no longer fits.
    auto text = *base64_decode(comment_changed);
    text.replace(text.find("timestamp:1761700000"), 20, "timestamp:1761700001");
    comment_changed = base64_encode(text);
  }
  // Adds entries to a good package or drops its program. What comes out is a well-formed archive,
  // so a refusal is about the entries and not the format.
  auto entries_with = [](std::vector<TarEntry> extra, bool drop_program = false) {
    auto entries = good_entries(kNext);
    if (drop_program) entries.erase(entries.begin() + 1);
    entries.insert(entries.end(), extra.begin(), extra.end());
    return testing::tar_gz(entries);
  };
  const std::string escaping = entries_with({{"../escaped", "x"}});
  // The link lies two folders deep, so two of the four ".." reach the top of the package and the
  // other two leave it.
  const std::string link_out = entries_with({{"share/feltcompass/out", "", '2', 0777, "../../../../etc"}});
  const std::string no_program = entries_with({}, true);
  const std::string device = entries_with({{"bin/dev", "", '3'}});

  // `length` and `claimed` reach the server through `serve`. `error` is a part of the expected
  // message, so a case that fails for a different reason does not pass.
  struct Case {
    const char* name;
    std::string package;
    std::string signature;
    Route::Length length = Route::Length::Exact;
    std::size_t claimed = 0;
    const char* error;
  };
  // The last four packages are signed correctly over their bad content, so they get past the
  // signature and the unpacking has to refuse them. Of the truncated ones, the first breaks its
  // announced length and fails as a transfer; the second looks complete to the client, and only
  // the signature shows that half is missing.
  const Case cases[] = {
      {"signed with another key id", good, other.sign(good, trusted(kNext)), Route::Length::Exact, 0,
       "not with the configured key"},
      {"signed by another key under the same id", good, same_id.sign(good, trusted(kNext)), Route::Length::Exact, 0,
       "signature is not valid"},
      {"tampered package", tampered, keys_.sign(good, trusted(kNext)), Route::Length::Exact, 0,
       "signature is not valid"},
      {"tampered trusted comment", good, comment_changed, Route::Length::Exact, 0, "trusted comment is not valid"},
      {"signed for another version", good, keys_.sign(good, trusted("2026.1028.1")), Route::Length::Exact, 0,
       "signed for version 2026.1028.1"},
      {"signed for another platform", good, keys_.sign(good, trusted(kNext, "darwin-x86_64")), Route::Length::Exact, 0,
       "signed for darwin-x86_64"},
      {"not a signature", good, "bm90IGEgc2lnbmF0dXJl", Route::Length::Exact, 0, "not in the signature format"},
      {"truncated with a length", good.substr(0, good.size() / 2), keys_.sign(good, trusted(kNext)),
       Route::Length::Claim, good.size(), "downloading the update failed"},
      {"truncated without a length", good.substr(0, good.size() / 2), keys_.sign(good, trusted(kNext)),
       Route::Length::None, 0, "signature is not valid"},
      {"a name outside the folder", escaping, keys_.sign(escaping, trusted(kNext)), Route::Length::Exact, 0,
       "unsafe name"},
      {"a link outside the folder", link_out, keys_.sign(link_out, trusted(kNext)), Route::Length::Exact, 0,
       "a link that leaves it"},
      {"a device entry", device, keys_.sign(device, trusted(kNext)), Route::Length::Exact, 0, "unsupported type"},
      {"no program", no_program, keys_.sign(no_program, trusted(kNext)), Route::Length::Exact, 0,
       "not a complete program"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    serve(c.package, c.signature, c.length, c.claimed);
    Updater updater(options());
    ASSERT_TRUE(updater.check(settings(), kCurrent));
    Status status = updater.download(kNext, [](const nlohmann::json&) {});
    // A bad package may be refused in either step; the install is tried only after a good
    // download, and the error checked below is that of the step that failed.
    if (status) status = updater.install(kNext);
    ASSERT_FALSE(status);
    EXPECT_NE(status.error().find(c.error), std::string::npos) << status.error();
    EXPECT_EQ(testing::snapshot(layout_.prefix), before_);
    // Nothing may be left beside the install folder, such as a half-unpacked copy.
    EXPECT_EQ(neighbours(), std::set<std::string>{"feltcompass"});
    // `neighbours()` covers `opt`; this looks one folder further up, where an entry with ".."
    // could also have landed.
    EXPECT_FALSE(std::filesystem::exists(tmp_.path() / "escaped"));
  }
}

// A download that cannot end well fails without keeping what it got: a
// server that stops or trickles after 40 % of the package is given up on
// once the rate window (1 s here) passes, a package announced over the size
// limit is refused before any of it is taken, and one without a length once
// it passes the limit.
TEST_F(UpdaterTest, GivesUpOnASlowOrOversizedDownload) {
  const std::string good = testing::tar_gz(good_entries(kNext));
  // Multiplied before it is divided: 1001 bytes give 2002 / 5 = 400.
  const std::size_t forty_percent = good.size() * 2 / 5;
  auto after_forty_percent = [&](Route::Tail tail) {
    Route r{200, good};
    r.at_once = forty_percent;
    r.tail = tail;
    return r;
  };
  struct Case {
    const char* name;
    Route route;
    long stall_s;
    std::uint64_t max_bytes;
    const char* error;
    std::size_t may_take;  // the most bytes the download may receive
  };
  // Read for its size limit, so the cases that are not about the limit run with the normal one.
  const UpdaterOptions defaults;
  // A slow transfer may deliver part of the package but not all of it, hence at most `size - 1`
  // for the trickle. The announced 3 GiB must be refused from the header, with 0 bytes taken; the
  // server sends just the small body. Without a length the limit is half the package, and no more
  // than that may be counted. `std::size_t{3}` keeps the shift from overflowing an int.
  const Case cases[] = {
      {"silent after 40 %", after_forty_percent(Route::Tail::Silent), 1, defaults.max_package_bytes, "too slow",
       forty_percent},
      {"trickling after 40 %", after_forty_percent(Route::Tail::Trickle), 1, defaults.max_package_bytes, "too slow",
       good.size() - 1},
      {"announced at 3 GiB", Route{200, good, Route::Length::Claim, std::size_t{3} << 30}, 0,
       defaults.max_package_bytes, "larger than", 0},
      {"over the limit without a length", Route{200, good, Route::Length::None}, 0, good.size() / 2, "larger than",
       good.size() / 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    server_.route("/updates/latest.json", Route{200, manifest(kNext, keys_.sign(good, trusted(kNext))).dump()});
    server_.route("/pkg.tar.gz", c.route);
    UpdaterOptions o = options();
    // 0 leaves the normal rate window in place, for the cases that end on size.
    if (c.stall_s > 0) o.package_http.stall_timeout_s = c.stall_s;
    o.max_package_bytes = c.max_bytes;
    Updater updater(o);
    ASSERT_TRUE(updater.check(settings(), kCurrent));
    std::size_t received = 0;
    bool started = false;
    Status status = updater.download(kNext, [&](const nlohmann::json& e) {
      if (e["type"] == "Started") started = true;
      if (e["type"] == "Progress") received += e["chunkLength"].get<std::size_t>();
    });
    ASSERT_FALSE(status);
    EXPECT_NE(status.error().find(c.error), std::string::npos) << status.error();
    EXPECT_LE(received, c.may_take);
    // A package refused for its announced size must not send Started either, or a progress display
    // would open for nothing.
    if (c.may_take == 0) {
      EXPECT_FALSE(started);
    }
    // The failed download must not count as one that can be installed.
    EXPECT_FALSE(updater.install(kNext));
    EXPECT_EQ(testing::snapshot(layout_.prefix), before_);
    EXPECT_EQ(neighbours(), std::set<std::string>{"feltcompass"});
  }
}

// Cancelling stops a download under way, also one that receives nothing,
// and leaves nothing to install. With no download under way there is
// nothing to cancel, and a finished download still installs.
TEST_F(UpdaterTest, CancelStopsADownloadUnderWay) {
  const std::string good = testing::tar_gz(good_entries(kNext));
  Route silent{200, good};
  silent.at_once = good.size() * 2 / 5;
  silent.tail = Route::Tail::Silent;
  serve(good, keys_.sign(good, trusted(kNext)));
  // Set after `serve`, which has put the complete package on this route; the manifest and its
  // signature stay.
  server_.route("/pkg.tar.gz", silent);
  UpdaterOptions o = options();
  o.package_http.stall_timeout_s = 0;  // only the cancellation ends it
  Updater updater(o);
  ASSERT_TRUE(updater.check(settings(), kCurrent));
  EXPECT_FALSE(updater.cancel());

  // Guards `receiving`, which the download's thread sets and this one waits for. `status` needs no
  // lock, because it is read only after the join.
  std::mutex m;
  std::condition_variable cv;
  bool receiving = false;
  Status status;
  // `download` blocks until it ends, so it needs a thread of its own for `cancel` to be called
  // from here.
  std::thread download([&] {
    status = updater.download(kNext, [&](const nlohmann::json& e) {
      // Started comes before any data; the first Progress shows that bytes have arrived, so the
      // cancellation hits a running transfer.
      if (e["type"] != "Progress") return;
      std::lock_guard lock(m);
      receiving = true;
      cv.notify_all();
    });
  });
  {
    std::unique_lock lock(m);
    // EXPECT and not ASSERT: an early return would destroy a thread that is not joined, which ends
    // the whole process.
    EXPECT_TRUE(cv.wait_for(lock, std::chrono::seconds(60), [&] { return receiving; }));
  }
  EXPECT_TRUE(updater.cancel());
  download.join();
  ASSERT_FALSE(status);
  EXPECT_NE(status.error().find("cancelled"), std::string::npos) << status.error();
  EXPECT_FALSE(updater.install(kNext));
  EXPECT_EQ(testing::snapshot(layout_.prefix), before_);
  EXPECT_EQ(neighbours(), std::set<std::string>{"feltcompass"});

  server_.route("/pkg.tar.gz", Route{200, good});
  // Downloads again without a new check: a cancelled download does not use up the offer, and the
  // earlier cancellation must not stop this one.
  auto again = updater.download(kNext, [](const nlohmann::json&) {});
  ASSERT_TRUE(again) << again.error();
  // False again, now because the download is finished; the install below shows that the call did
  // not discard it.
  EXPECT_FALSE(updater.cancel());
  auto installed = updater.install(kNext);
  ASSERT_TRUE(installed) << installed.error();
  EXPECT_NE(testing::snapshot(layout_.prefix), before_);
}

TEST_F(UpdaterTest, RefusesAnInstallFolderHoldingMoreThanTheProgram) {
  // A file that belongs to no program folder of ours, as when the program was installed into a
  // shared prefix. Replacing the folder as a whole would delete it.
  testing::write_file(layout_.prefix / "lib/other.so", "x");
  const std::string good = testing::tar_gz(good_entries(kNext));
  serve(good, keys_.sign(good, trusted(kNext)));
  Updater updater(options());
  ASSERT_TRUE(updater.check(settings(), kCurrent));
  auto status = updater.download(kNext, [](const nlohmann::json&) {});
  // The refusal comes from the download already, not first from the install.
  ASSERT_FALSE(status);
  EXPECT_NE(status.error().find("cannot be updated in place"), std::string::npos) << status.error();
  EXPECT_TRUE(std::filesystem::exists(layout_.prefix / "lib/other.so"));
}

TEST_F(UpdaterTest, InstallsAGoodPackageAndRelaunchesTheNewVersion) {
  const std::string good = testing::tar_gz(good_entries(kNext));
  // Served without a length, so the whole path through the plugin also works when the size is
  // unknown.
  serve(good, keys_.sign(good, trusted(kNext)), Route::Length::None);

  auto app = std::make_shared<testing::FakeApp>();
  auto host = std::make_shared<testing::FakeHost>();
  host->settings["updater"] = settings();
  host->version = kCurrent;
  // Registered under the interface type, not as a `FakeHost`; the plugins know only `PluginHost`.
  app->state().manage<PluginHost>(host);
  auto updater = std::make_shared<Updater>(options());
  Plugin plugin = updater_plugin(updater);
  // Gets the same layout as the updater, so a restart starts the program from the folder that was
  // just replaced.
  Plugin process = process_plugin(layout_);

  testing::AnswerBox checked;
  Invocation check{"plugin:updater|check", nlohmann::json::object(), app, checked.responder()};
  plugin.functions.at("check")(check, CallSource{"main", true});
  ASSERT_TRUE(checked.wait());
  ASSERT_TRUE(checked.ok()) << checked.value();
  EXPECT_EQ(checked.value()["version"], kNext);

  testing::AnswerBox installed;
  // The `__channel` object names the channel for the progress events; number 7 must come back in
  // the recorded messages.
  Invocation install{"plugin:updater|download_and_install",
                     {{"version", kNext}, {"onEvent", {{"__channel", 7}}}},
                     app,
                     installed.responder()};
  plugin.functions.at("download_and_install")(install, CallSource{"main", true});
  ASSERT_TRUE(installed.wait());
  ASSERT_TRUE(installed.ok()) << installed.value();
  // Read after the answer has arrived, so the list holds the events of the whole download.
  const auto messages = host->channel_messages();
  ASSERT_FALSE(messages.empty());
  EXPECT_EQ(messages.front().window, "main");
  EXPECT_EQ(messages.front().channel, 7u);
  EXPECT_EQ(messages.front().message["type"], "Started");
  EXPECT_EQ(messages.back().message["type"], "Finished");

  const auto after = testing::snapshot(layout_.prefix);
  EXPECT_EQ(testing::read_file(layout_.prefix / "bin/feltcompass"), program_script(kNext));
  // The link keeps its relative target, so it points into the new folder wherever that lies.
  EXPECT_EQ(std::filesystem::read_symlink(layout_.prefix / "share/feltcompass/python/bin/python3"), "python3.13");
  EXPECT_EQ(
      std::filesystem::status(layout_.prefix / "bin/feltcompass").permissions() & std::filesystem::perms::owner_exec,
      std::filesystem::perms::owner_exec);

  testing::AnswerBox restarted;
  Invocation restart{"plugin:process|restart", nlohmann::json::object(), app, restarted.responder()};
  process.functions.at("restart")(restart, CallSource{"main", true});
  ASSERT_TRUE(restarted.ok());
  // The host only records the path. It is the one inside the install folder, not a staging or
  // set-aside copy.
  ASSERT_EQ(host->relaunched(), std::vector<std::filesystem::path>{layout_.prefix / "bin/feltcompass"});
  std::string out;
  // Runs the recorded program itself; it prints its version, which must be the new one.
  FILE* p = ::popen(host->relaunched().front().c_str(), "r");
  char buf[64];
  while (std::fgets(buf, sizeof buf, p) != nullptr) out += buf;
  ::pclose(p);
  EXPECT_EQ(out, std::string(kNext) + "\n");

  // The previous program stays aside until the next check removes it.
  EXPECT_EQ(neighbours().size(), 2u);
  server_.route("/updates/latest.json", Route{200, manifest(kNext, "c2ln").dump()});
  testing::AnswerBox again;
  Invocation check2{"plugin:updater|check", nlohmann::json::object(), app, again.responder()};
  plugin.functions.at("check")(check2, CallSource{"main", true});
  ASSERT_TRUE(again.wait());
  // The clean-up is part of the check and does not depend on a further install.
  EXPECT_EQ(neighbours(), std::set<std::string>{"feltcompass"});
}

TEST(UpdaterPluginTest, ChecksItsArguments) {
  auto app = std::make_shared<testing::FakeApp>();
  app->state().manage<PluginHost>(std::make_shared<testing::FakeHost>());
  // Default options are enough: all the calls below are refused before anything is fetched.
  Plugin plugin = updater_plugin(std::make_shared<Updater>(UpdaterOptions{}));
  struct Case {
    const char* fn;
    nlohmann::json args;
    const char* error;
  };
  // The first four have a missing or mistyped argument, and the message names it or what was
  // expected. The last two are well-formed and fail on the order of calls: an install without a
  // download and a download without a check.
  const Case cases[] = {
      {"download", {{"onEvent", {{"__channel", 1}}}}, "invalid args `version`"},
      {"download", {{"version", kNext}}, "invalid args `onEvent`"},
      {"download_and_install", {{"version", kNext}, {"onEvent", 3}}, "expected a channel"},
      {"install", {{"version", 2026}}, "invalid args `version`"},
      {"install", {{"version", kNext}}, "has not been downloaded"},
      {"download", {{"version", kNext}, {"onEvent", {{"__channel", 1}}}}, "check for updates first"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.fn) + " " + c.args.dump());
    testing::AnswerBox box;
    Invocation inv{std::string("plugin:updater|") + c.fn, c.args, app, box.responder()};
    plugin.functions.at(c.fn)(inv, CallSource{"main", true});
    ASSERT_TRUE(box.wait());
    EXPECT_FALSE(box.ok());
    EXPECT_NE(box.value().get<std::string>().find(c.error), std::string::npos) << box.value();
  }
}

}  // namespace
}  // namespace fc::shell::plugins

namespace fc::shell::plugins {
namespace {

// Answers what the command printed, or an empty string when it cannot be started or ends with a
// status other than 0. Output printed before a failure is thrown away, so callers need to look
// only at the text.
std::string run_command(const std::string& command) {
  std::string out;
  FILE* p = ::popen(command.c_str(), "r");
  if (p == nullptr) return out;
  char buf[512];
  while (std::fgets(buf, sizeof buf, p) != nullptr) out += buf;
  return ::pclose(p) == 0 ? out : std::string();
}

TEST(SignReleaseTest, ItsSignaturesVerifyWithItsKey) {
  // "yes" is printed only if the import worked, so a machine without Python or without the module
  // skips the test instead of failing it.
  if (run_command("python3 -c 'import cryptography' 2>/dev/null && echo yes") != "yes\n")
    GTEST_SKIP() << "python3 with cryptography is not installed";
  testing::TempDir tmp;
  const std::string tool = std::string(FC_TEST_SOURCE_DIR) + "/tools/sign_release.py";
  const auto secret = tmp.path() / "release.key";
  const auto pub = tmp.path() / "pubkey.txt";
  ASSERT_EQ(run_command("python3 " + tool + " keygen --secret-key " + secret.string() + " --public-key " +
                        pub.string() + " 2>/dev/null && echo ok"),
            "ok\n");
  const std::string package = testing::tar_gz(good_entries(kNext));
  // The tool reads the package from this file, while the check below hashes the same bytes from
  // memory.
  testing::write_file(tmp.path() / "pkg.tar.gz", package);
  // The secret key from the environment, as a release job passes it.
  const std::string signature =
      run_command("FC_UPDATE_SECRET_KEY=\"$(cat " + secret.string() + ")\" python3 " + tool + " sign --package " +
                  (tmp.path() / "pkg.tar.gz").string() + " --version " + kNext);
  ASSERT_FALSE(signature.empty());
  // Only the first line is the key; the parser gets it without the line end.
  auto key = parse_update_key(testing::read_file(pub).substr(0, testing::read_file(pub).find('\n')));
  ASSERT_TRUE(key) << key.error();
  auto sig = parse_update_signature(signature.substr(0, signature.find('\n')));
  ASSERT_TRUE(sig) << sig.error();
  Blake2b512 hash;
  hash.update(package);
  // Joins the tool's signature with the updater's own parsing and hashing, so a change of format
  // on either side fails here.
  auto status = verify_update_signature(key.value(), sig.value(), hash.finish());
  EXPECT_TRUE(status) << status.error();
  // The tool must write both fields itself, since the updater refuses a package signed for another
  // version or platform. The version comes from the command line, the platform from the tool's
  // default.
  EXPECT_EQ(trusted_field(sig->trusted_comment, "version"), kNext);
  EXPECT_EQ(trusted_field(sig->trusted_comment, "platform"), "linux-x86_64");
}

TEST(UpdateKeyTest, ReadsTheShippedPublicKey) {
  // Passes on the first 152 characters, so a line end after the key does not reach the parser.
  auto key = parse_update_key(
      testing::read_file(std::string(FC_TEST_SOURCE_DIR) + "/config/update-pubkey.txt").substr(0, 152));
  ASSERT_TRUE(key) << key.error();
  // Pins the id, 8 bytes as 16 hex digits: replacing the shipped key fails this test until the id
  // is changed here too.
  EXPECT_EQ(key_id_text(key->id), "A5341B12CE9118A6");
}

}  // namespace
}  // namespace fc::shell::plugins
