// The update manifest the updater fetches from its endpoint:
//   {"version": "2026.1029.1", "notes": "...", "pub_date": "2026-10-29T09:00:00Z",
//    "platforms": {"linux-x86_64": {"url": "https://...", "signature": "..."}}}
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/result.h"

namespace fc::shell::plugins {

// The platform key of this build.
inline constexpr std::string_view kUpdateTarget = "linux-x86_64";

struct UpdateManifest {
  std::string version;
  std::vector<std::uint64_t> version_parts;
  std::optional<std::string> notes;
  std::optional<std::string> pub_date;
  std::string url;        // the package for `target`
  std::string signature;  // its signature (Base64 text)
  nlohmann::json raw;
};

// Parses and checks a manifest and picks the package for `target`.
Result<UpdateManifest> parse_update_manifest(std::string_view text, std::string_view target);

}  // namespace fc::shell::plugins
