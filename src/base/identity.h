// The program's bundle identifier. It names the data root folder, the
// Keychain service and the stored-secret schema; the generated configuration
// carries the same text (a test holds the two together).
#pragma once

#include <string>
#include <string_view>

namespace fc {

inline constexpr std::string_view kBundleIdentifier = "app.qelmor.feltcompass";

// "<identifier>.<suffix>" ("app.qelmor.feltcompass.cloud").
inline std::string identifier_with(std::string_view suffix) {
  std::string name(kBundleIdentifier);
  name.push_back('.');
  name.append(suffix);
  return name;
}

}  // namespace fc
