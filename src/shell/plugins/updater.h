// The self-updater: checks the configured HTTPS endpoint for a newer
// version, downloads its package with progress, verifies the package's
// signature against the configured key, and installs it by swapping the
// install folder in one step. docs/updates.md describes the formats.
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "base/result.h"
#include "platform/https_fetch.h"
#include "shell/plugins/host.h"
#include "shell/plugins/update_manifest.h"
#include "shell/plugins/update_signature.h"

namespace fc::shell::plugins {

// HTTPS options with these limits (seconds; 0: none), failing under
// `min_rate` bytes/s over `stall_s` seconds, and the system's trust store.
inline platform::HttpsOptions https_limits(long connect_s, long total_s, long stall_s, long min_rate = 1) {
  platform::HttpsOptions o;
  o.connect_timeout_s = connect_s;
  o.total_timeout_s = total_s;
  o.stall_timeout_s = stall_s;
  o.min_rate_bytes_per_s = min_rate;
  return o;
}

struct UpdaterOptions {
  platform::HttpsOptions manifest_http = https_limits(30, 60, 30);
  // A package download has no total time limit (a slow line may take long)
  // but fails once it averages under 1 KiB/s for 30 s: a server that
  // trickles is given up on as one that sends nothing.
  platform::HttpsOptions package_http = https_limits(30, 0, 30, 1024);
  InstallLayout layout;
  std::string target = std::string(kUpdateTarget);
  std::uint64_t max_manifest_bytes = 1 << 20;
  std::uint64_t max_package_bytes = 2ull << 30;
#ifdef FC_TEST_AUTOMATION
  // Members ("endpoints", "pubkey") that replace the configuration's.
  nlohmann::json test_settings = nlohmann::json::object();
#endif
};

// The updater's settings from the configuration: {endpoints: [url], pubkey}.
struct UpdaterSettings {
  std::vector<std::string> endpoints;
  UpdateKey key;
};
Result<UpdaterSettings> parse_updater_settings(const nlohmann::json& settings);

// Whether `prefix` is an install folder the updater may replace: a real
// folder holding only bin/ (with only the executable) and share/ (with only
// the program's own folder). Anything else there would be lost in the swap.
Status check_install_folder(const InstallLayout& layout);

// A download event as the page's channel gets it:
// {"type": "Started", "contentLength": n | null}, {"type": "Progress",
// "chunkLength": n}, {"type": "Finished"}.
using DownloadEvents = std::function<void(const nlohmann::json& event)>;

class Updater {
 public:
  explicit Updater(UpdaterOptions options) : options_(std::move(options)) {}

  // The offer ({version, currentVersion, date, notes, rawJson}) when the
  // endpoint names a newer version than `current_version`, else null.
  Result<nlohmann::json> check(const nlohmann::json& settings, const std::string& current_version);
  // Downloads and verifies the package of the offered `version`.
  Status download(const std::string& version, const DownloadEvents& events);
  // Stops the download under way: true when there is one, which then fails
  // as cancelled and leaves nothing to install; false otherwise (nothing
  // runs, or an installation has begun and goes on).
  bool cancel();
  // Installs the downloaded and verified package of `version`.
  Status install(const std::string& version);

  const InstallLayout& layout() const { return options_.layout; }

 private:
  struct Offer {
    UpdateManifest manifest;
    UpdateKey key;
  };
  struct Staged {
    std::string version;
    std::filesystem::path dir;
  };
  class Busy;

  Status fetch_and_verify(const Offer& offer, const std::filesystem::path& staging, const DownloadEvents& events);
  Status unpack_and_swap(const std::filesystem::path& staging);
  Result<std::filesystem::path> make_staging();
  void remove_leftovers();

  UpdaterOptions options_;
  std::mutex mutex_;
  bool busy_ = false;
  bool downloading_ = false;
  std::atomic<bool> cancelled_{false};
  std::optional<Offer> offer_;
  std::optional<Staged> staged_;
};

}  // namespace fc::shell::plugins
