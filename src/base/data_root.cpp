#include "base/data_root.h"

#include "base/identity.h"

namespace fc {

std::optional<DataRoot> find_data_root(const EnvLookup& env) {
  if (auto given = env("TFD_DATA_ROOT"); given && !given->empty()) return DataRoot{*given, {}};
  const auto home = env("HOME");
  if (!home) return std::nullopt;
  // HOME is used as it is, also when empty (the folder is then relative).
  std::filesystem::path support = std::filesystem::path(*home) / kSupportFolder;
  std::filesystem::path root = support / kBundleIdentifier;
  return DataRoot{std::move(root), std::move(support)};
}

}  // namespace fc
