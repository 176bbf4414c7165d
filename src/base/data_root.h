// The data root: the folder the collector worker keeps its data in, where its
// error log and the cloud exchange folders live.
//
// The common rule: TFD_DATA_ROOT when set and not empty, else HOME joined
// with "Library/Application Support" and the bundle identifier; with neither,
// there is none. Each user of it adds its own rule on top (the worker's error
// log looks for older data folders, the cloud exchange makes it canonical).
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

#include "base/env.h"

namespace fc {

inline constexpr std::string_view kSupportFolder = "Library/Application Support";

struct DataRoot {
  std::filesystem::path root;
  // The support folder under HOME it was found in; empty when TFD_DATA_ROOT
  // named it.
  std::filesystem::path support;
};

// The data root by the common rule; nullopt when neither variable gives one.
// Nothing is looked up on disk.
std::optional<DataRoot> find_data_root(const EnvLookup& env);

}  // namespace fc
