/*
 * Carries an update from an offer to an installed program in three steps that share state under
 * one mutex. A check stores the newer manifest in `offer_` together with the key it must be
 * verified with; a download accepts only that version and, once the package is verified, records
 * its staging folder in `staged_`; an installation takes `staged_` and exchanges the unpacked
 * program with the install folder. Downloads and installations exclude each other through `Busy`,
 * while a check may run beside them. A step that fails after staging removes its folder, so the
 * next attempt starts from a new download.
 */
#include "shell/plugins/updater.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <set>

#include "base/os_error.h"
#include "base/unique_fd.h"
#include "platform/install_swap.h"
#include "shell/plugins/update_package.h"
#include "shell/plugins/version.h"

namespace fc::shell::plugins {

namespace {

namespace fs = std::filesystem;

// Both names live inside one staging folder. After the exchange the second one holds the previous
// program instead of the new one.
constexpr const char* kPackageFile = "package.tar.gz";
constexpr const char* kRootDir = "root";

// Names of the folders in which updates are staged, next to the install folder.
std::string staging_prefix(const InstallLayout& layout) { return "." + layout.prefix.filename().string() + ".update-"; }

Status only_entries(const fs::path& dir, const std::set<std::string>& allowed, const std::string& what) {
  std::error_code ec;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const auto name = it->path().filename().string();
    if (allowed.count(name) == 0)
      return fail("this installation cannot be updated in place: " + what + " " + dir.string() + " holds " + name +
                  ", which is not part of the program");
  }
  // A failing step of the iterator sets `ec` and ends the loop, so a folder that was read only in
  // part is refused here instead of passing as checked.
  if (ec) return fail("cannot read " + dir.string() + ": " + ec.message());
  return {};
}

class FileOut {
 public:
  Status open(const fs::path& path) {
    // O_EXCL makes this fail if the name already exists, so the bytes go only into a file created
    // here, readable by this user alone.
    fd_.reset(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    if (!fd_) return fail("cannot save the update package: " + os_error_text(errno));
    return {};
  }
  Status write(std::span<const char> bytes) {
    const char* p = bytes.data();
    std::size_t n = bytes.size();
    // write() may accept fewer bytes than asked, or be interrupted by a signal before it wrote
    // any; the loop goes on with the rest until nothing is left.
    while (n > 0) {
      const ssize_t w = ::write(fd_.get(), p, n);
      if (w < 0) {
        if (errno == EINTR) continue;
        return fail("cannot save the update package: " + os_error_text(errno));
      }
      p += w;
      n -= static_cast<std::size_t>(w);
    }
    return {};
  }
  // Must be called and checked before the package counts as saved, since some file systems report
  // a failed write only on closing.
  Status close() {
    if (!fd_.close()) return fail("cannot save the update package: " + os_error_text(errno));
    return {};
  }

 private:
  UniqueFd fd_;
};

}  // namespace

Result<UpdaterSettings> parse_updater_settings(const nlohmann::json& settings) {
  UpdaterSettings out;
  auto endpoints = settings.is_object() ? settings.find("endpoints") : settings.end();
  // A value that is not an object is refused before anything is looked up in it. An empty list is
  // refused too, so a check always has an endpoint to try.
  if (!settings.is_object() || endpoints == settings.end() || !endpoints->is_array() || endpoints->empty())
    return fail("the updater has no endpoint");
  for (const auto& e : *endpoints) {
    if (!e.is_string()) return fail("the updater's endpoints must be URLs");
    const auto url = e.get<std::string>();
    // One unsuitable endpoint refuses the whole configuration, even if others in the list would
    // do.
    if (!platform::is_https_url(url)) return fail("the update endpoint must use HTTPS: " + url);
    out.endpoints.push_back(url);
  }
  auto pubkey = settings.find("pubkey");
  if (pubkey == settings.end() || !pubkey->is_string()) return fail("the updater has no public key");
  auto key = parse_update_key(pubkey->get<std::string>());
  if (!key) return fail(key.error());
  out.key = key.value();
  return out;
}

Status check_install_folder(const InstallLayout& layout) {
  if (layout.prefix.empty() || layout.executable.empty()) return fail("the installed program's path is unknown");
  const std::string exe_name = layout.executable.filename().string();
  struct stat st {};
  // lstat() does not follow links, so an install folder that is itself a symbolic link fails the
  // folder test below.
  if (::lstat(layout.prefix.c_str(), &st) != 0)
    return fail("cannot read " + layout.prefix.string() + ": " + os_error_text(errno));
  if (!S_ISDIR(st.st_mode))
    return fail("this installation cannot be updated in place: " + layout.prefix.string() + " is not a folder");
  // The executable's path is relative to the prefix and must be exactly one level down: "bin/app"
  // passes, "app" and "bin/tools/app" do not.
  if (layout.executable.parent_path() != "bin")
    return fail("this installation cannot be updated in place: the program is not in a bin folder");
  if (auto s = only_entries(layout.prefix, {"bin", "share"}, "the install folder"); !s) return s;
  if (auto s = only_entries(layout.prefix / "bin", {exe_name}, "the folder"); !s) return s;
  // A missing share folder is accepted; only one that exists has its entries checked.
  if (::lstat((layout.prefix / "share").c_str(), &st) == 0)
    if (auto s = only_entries(layout.prefix / "share", {exe_name}, "the folder"); !s) return s;
  // The program must be a regular file, not a link, with its owner's execute bit set.
  if (::lstat(layout.executable_path().c_str(), &st) != 0 || !S_ISREG(st.st_mode) || (st.st_mode & 0100) == 0)
    return fail("this installation cannot be updated in place: " + layout.executable_path().string() +
                " is not the program");
  return {};
}

// One download or installation at a time.
class Updater::Busy {
 public:
  explicit Busy(Updater& u) : u_(u) {}
  Status take() {
    std::lock_guard lock(u_.mutex_);
    if (u_.busy_) return fail("an update is already being downloaded or installed");
    u_.busy_ = true;
    taken_ = true;
    return {};
  }
  ~Busy() {
    // A refused `Busy` must not clear the flag, which belongs to the operation that is still
    // running.
    if (!taken_) return;
    std::lock_guard lock(u_.mutex_);
    u_.busy_ = false;
  }

 private:
  Updater& u_;
  bool taken_ = false;
};

Result<nlohmann::json> Updater::check(const nlohmann::json& settings, const std::string& current_version) {
#ifdef FC_TEST_AUTOMATION
  nlohmann::json effective = settings.is_object() ? settings : nlohmann::json::object();
  // Members of the test settings replace those of the same name; the other members of the
  // configuration stay.
  effective.update(options_.test_settings);
  auto config = parse_updater_settings(effective);
#else
  auto config = parse_updater_settings(settings);
#endif
  if (!config) return fail(config.error());
  auto current = parse_version(current_version);
  if (!current) return fail("the running version \"" + current_version + "\" cannot be compared");
  {
    // Leftovers of earlier updates: a previous program replaced by an
    // installation, or a download that never finished.
    Busy busy(*this);
    // When another operation is running, the cleanup is skipped and the check goes on, because the
    // staging folder found there may be in use.
    if (busy.take()) {
      std::lock_guard lock(mutex_);
      // A package that is downloaded but not yet installed sits in a folder with the same prefix,
      // so nothing is removed while one is staged.
      if (!staged_) remove_leftovers();
    }
  }
  std::string last_error;
  for (const auto& endpoint : config->endpoints) {
    auto text = platform::https_get(endpoint, options_.manifest_http, options_.max_manifest_bytes);
    if (!text) {
      last_error = text.error();
      // Only a failed fetch moves on to the next endpoint. A manifest that arrives but cannot be
      // parsed ends the check with its error.
      continue;
    }
    auto manifest = parse_update_manifest(text.value(), options_.target);
    if (!manifest) return fail(manifest.error());
    std::lock_guard lock(mutex_);
    // An equal version is no update either: running "1.2" against an offered "1.2.0" answers null.
    // It also withdraws an earlier offer, so a later download is refused.
    if (compare_versions(manifest->version_parts, *current) <= 0) {
      offer_.reset();
      return nlohmann::json(nullptr);
    }
    nlohmann::json answer = {{"version", manifest->version},
                             {"currentVersion", current_version},
                             {"date", manifest->pub_date ? nlohmann::json(*manifest->pub_date) : nlohmann::json()},
                             {"notes", manifest->notes ? nlohmann::json(*manifest->notes) : nlohmann::json()},
                             {"rawJson", manifest->raw}};
    // The answer is built first because the manifest is moved from here. Keeping the key with the
    // offer means the download verifies against the settings this check used.
    offer_ = Offer{std::move(manifest.value()), config->key};
    return answer;
  }
  return fail(last_error);
}

// Matches by name only: for a prefix "/opt/app" every entry of "/opt" starting with ".app.update-"
// goes. Callers hold `Busy` and have no staged package, or its folder would be deleted too.
void Updater::remove_leftovers() {
  if (options_.layout.prefix.empty()) return;
  const fs::path parent = options_.layout.prefix.parent_path();
  const std::string prefix = staging_prefix(options_.layout);
  std::error_code ec;
  for (fs::directory_iterator it(parent, ec), end; !ec && it != end; it.increment(ec)) {
    const auto name = it->path().filename().string();
    if (name.compare(0, prefix.size(), prefix) == 0) (void)platform::remove_tree(it->path());
  }
}

Result<fs::path> Updater::make_staging() {
  const fs::path parent = options_.layout.prefix.parent_path();
  const std::string prefix = staging_prefix(options_.layout);
  remove_leftovers();
  // mkdtemp() replaces the six X in place with a unique ending and creates the folder for this
  // user only.
  std::string templ = (parent / (prefix + "XXXXXX")).string();
  if (::mkdtemp(templ.data()) == nullptr)
    return fail("cannot prepare the update next to " + options_.layout.prefix.string() + ": " + os_error_text(errno));
  return fs::path(templ);
}

Status Updater::fetch_and_verify(const Offer& offer, const fs::path& staging, const DownloadEvents& events) {
  // Parsed before the transfer, so a malformed signature fails without downloading anything.
  auto signature = parse_update_signature(offer.manifest.signature);
  if (!signature) return fail(signature.error());
  FileOut out;
  if (auto s = out.open(staging / kPackageFile); !s) return s;
  Blake2b512 hash;
  platform::FetchSink sink;
  sink.started = [&events](std::optional<std::uint64_t> length) {
    events({{"type", "Started"}, {"contentLength", length ? nlohmann::json(*length) : nlohmann::json()}});
  };
  sink.chunk = [&](std::span<const char> chunk) -> Status {
    if (auto s = out.write(chunk); !s) return s;
    // The digest is built from the same chunks that are written, so the package need not be read
    // again for verification.
    hash.update(chunk);
    events({{"type", "Progress"}, {"chunkLength", chunk.size()}});
    return {};
  };
  sink.cancelled = [this] { return cancelled_.load(); };
  if (auto s = platform::https_fetch(offer.manifest.url, options_.package_http, sink, options_.max_package_bytes); !s)
    return fail("downloading the update failed: " + s.error());
  if (auto s = out.close(); !s) return s;
  // Reports the end of the transfer only; the checks below can still fail the download.
  events({{"type", "Finished"}});

  // The trusted comment is read only after its signature has been verified. Its version and
  // platform must then equal the offer's, so a validly signed package of another version or
  // platform is refused.
  if (auto s = verify_update_signature(offer.key, signature.value(), hash.finish()); !s) return s;
  const auto& comment = signature->trusted_comment;
  auto signed_version = trusted_field(comment, "version");
  if (!signed_version || *signed_version != offer.manifest.version)
    return fail("the update package is signed for version " + signed_version.value_or("(none)") + ", not " +
                offer.manifest.version);
  auto signed_target = trusted_field(comment, "platform");
  if (!signed_target || *signed_target != options_.target)
    return fail("the update package is signed for " + signed_target.value_or("(no platform)") + ", not " +
                options_.target);
  return {};
}

Status Updater::download(const std::string& version, const DownloadEvents& events) {
  Busy busy(*this);
  if (auto s = busy.take(); !s) return s;
  std::optional<Offer> offer;
  {
    std::lock_guard lock(mutex_);
    if (!offer_ || offer_->manifest.version != version)
      return fail("no update to version " + version + " is on offer; check for updates first");
    // A copy, because a check running at the same time may replace or clear `offer_` during the
    // transfer.
    offer = offer_;
    // An earlier staged package is given up before the new transfer starts, and stays gone even if
    // this download fails.
    if (staged_) {
      (void)platform::remove_tree(staged_->dir);
      staged_.reset();
    }
    downloading_ = true;
    cancelled_ = false;
  }
  // Tested before the transfer, so a folder that cannot be replaced costs no download.
  Status result = check_install_folder(options_.layout);
  std::optional<fs::path> staging;
  if (result) {
    auto made = make_staging();
    if (made) staging = made.value();
    else result = fail(made.error());
  }
  if (result) result = fetch_and_verify(*offer, *staging, events);
  std::lock_guard lock(mutex_);
  // Cleared under the same lock that reads `cancelled_`: a cancel either comes before and is
  // honoured, or finds no download and answers false.
  downloading_ = false;
  // A cancellation that came after the last byte still wins: it was answered true.
  if (result && cancelled_) result = fail("the download was cancelled");
  if (!result) {
    if (staging) (void)platform::remove_tree(*staging);
    return result;
  }
  staged_ = Staged{version, *staging};
  return {};
}

bool Updater::cancel() {
  std::lock_guard lock(mutex_);
  if (!downloading_) return false;
  // Only raises the flag; the fetch asks for it through its sink, and the download then cleans up
  // after itself.
  cancelled_ = true;
  return true;
}

Status Updater::unpack_and_swap(const fs::path& staging) {
  const fs::path root = staging / kRootDir;
  if (::mkdir(root.c_str(), 0755) != 0) return fail("cannot prepare the update: " + os_error_text(errno));
  if (auto s = unpack_package(staging / kPackageFile, root); !s) return s;
  // The unpacked package must meet the same layout rules as the installed program, under the same
  // executable path.
  InstallLayout fresh{root, options_.layout.executable};
  if (auto s = check_install_folder(fresh); !s)
    return fail("the update package is not a complete program: " + s.error());
  // Everything unpacked reaches the disk before it takes the program's place.
  int dirfd = ::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirfd >= 0) {
    (void)::syncfs(dirfd);
    ::close(dirfd);
  }
  if (auto s = platform::exchange_folders(options_.layout.prefix, root); !s)
    return fail("installing the update failed: " + s.error());
  return {};
}

Status Updater::install(const std::string& version) {
  Busy busy(*this);
  if (auto s = busy.take(); !s) return s;
  std::optional<Staged> staged;
  {
    std::lock_guard lock(mutex_);
    if (!staged_ || staged_->version != version)
      return fail("the update to version " + version + " has not been downloaded");
    staged = std::move(staged_);
    // Moving out of an optional leaves it engaged, so it is reset explicitly. From here a failed
    // installation needs a new download.
    staged_.reset();
  }
  // Tested again, since files may have been added to the folder after the download.
  Status result = check_install_folder(options_.layout);
  if (result) result = unpack_and_swap(staged->dir);
  if (!result) {
    (void)platform::remove_tree(staged->dir);
    return result;
  }
  // The staging folder now holds the previous program, which may still be
  // running (the worker's files among it): it is removed by a later check.
  (void)::unlink((staged->dir / kPackageFile).c_str());
  std::lock_guard lock(mutex_);
  offer_.reset();
  return result;
}

}  // namespace fc::shell::plugins
