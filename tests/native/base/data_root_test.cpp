/*
 * Checks how the data root follows from the environment, using a map instead of the real
 * variables, and that the configured identifier matches the one in code.
 */
#include "base/data_root.h"

#include <gtest/gtest.h>

#include <map>

#include "base/identity.h"
#include "config/generated_context.h"

namespace fc {
namespace {

TEST(DataRoot, CommonRule) {
  struct Case {
    std::map<std::string, std::string> env;
    std::optional<std::string> root;
    std::string support;
  };
  // An empty TFD_DATA_ROOT counts as unset, but an empty HOME still counts as present and gives a
  // relative path. A trailing slash on HOME is not doubled. With the override, `support` stays
  // empty.
  const Case cases[] = {
      {{{"TFD_DATA_ROOT", "/data"}, {"HOME", "/home/u"}}, "/data", ""},
      {{{"TFD_DATA_ROOT", ""}, {"HOME", "/home/u"}},
       "/home/u/Library/Application Support/app.qelmor.feltcompass",
       "/home/u/Library/Application Support"},
      {{{"HOME", "/home/u/"}},
       "/home/u/Library/Application Support/app.qelmor.feltcompass",
       "/home/u/Library/Application Support"},
      {{{"HOME", ""}}, "Library/Application Support/app.qelmor.feltcompass", "Library/Application Support"},
      {{{"TFD_DATA_ROOT", ""}}, std::nullopt, ""},
      {{}, std::nullopt, ""},
  };
  for (const auto& c : cases) {
    // Keeps unset (nullopt) distinct from set but empty, which the cases depend on.
    const auto found = find_data_root([&](const char* name) -> std::optional<std::string> {
      auto it = c.env.find(name);
      if (it == c.env.end()) return std::nullopt;
      return it->second;
    });
    ASSERT_EQ(found.has_value(), c.root.has_value()) << ::testing::PrintToString(c.env);
    if (!found) continue;
    EXPECT_EQ(found->root, *c.root);
    EXPECT_EQ(found->support, c.support);
  }
}

TEST(Identity, TheConfigurationCarriesTheSameIdentifier) {
  EXPECT_EQ(config::build_context().identity.identifier, kBundleIdentifier);
  EXPECT_EQ(identifier_with("cloud"), "app.qelmor.feltcompass.cloud");
}

}  // namespace
}  // namespace fc
