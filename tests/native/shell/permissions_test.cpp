/*
 * Resolves the shipped capabilities into a list of single functions and asks it about names,
 * windows and origins. A name is first parsed into plugin flag, area and function, and the list
 * then decides for that function, the window label and whether the page is local. Identifiers that
 * cannot be resolved make the whole list fail, so a misspelt permission is noticed instead of
 * silently granting less.
 */
#include "shell/permissions.h"

#include <gtest/gtest.h>

#include "config/generated_context.h"

namespace fc::shell {
namespace {

PermissionList shipped_list() {
  auto list = PermissionList::resolve(config::build_context().capabilities);
  EXPECT_TRUE(list.ok());
  return list.value();
}

// A capability change that adds or drops a function alters this count, even if no case below names
// that function.
TEST(PermissionList, ShippedListGrants117Functions) { EXPECT_EQ(shipped_list().granted_functions().size(), 117u); }

TEST(PermissionList, GrantsWhatThePageUsesAndRefusesTheRest) {
  const PermissionList list = shipped_list();
  struct Case {
    const char* name;
    bool allowed;
  };
  const Case cases[] = {
      {"event|listen", true},
      {"event|unlisten", true},
      {"path|resolve_directory", true},
      {"plugin:dialog|open", true},
      {"plugin:opener|reveal_item_in_dir", true},
      {"plugin:notification|is_permission_granted", true},
      {"plugin:notification|request_permission", true},
      {"plugin:notification|notify", true},
      {"plugin:updater|check", true},
      {"plugin:updater|download_and_install", true},
      {"plugin:updater|cancel", true},
      {"plugin:process|restart", true},
      {"plugin:opener|open_url", false},
      {"plugin:opener|open_path", false},
      {"plugin:dialog|save", false},
      {"plugin:dialog|message", false},
      {"plugin:process|exit", false},
      {"window|close", false},
      {"plugin:nosuch|thing", false},
      // plugin functions only under their plugin name, core ones only without it
      {"dialog|open", false},
      {"plugin:event|listen", false},
  };
  for (const auto& c : cases) {
    auto fn = parse_builtin_name(c.name);
    // Parsing must succeed first, so that a "false" below means refused and not unreadable.
    ASSERT_TRUE(fn) << c.name;
    EXPECT_EQ(list.allows(*fn, "main", true), c.allowed) << c.name;
  }
}

TEST(PermissionList, OnlyWindowMainOnTheLocalOrigin) {
  const PermissionList list = shipped_list();
  auto fn = *parse_builtin_name("plugin:dialog|open");
  EXPECT_TRUE(list.allows(fn, "main", true));
  EXPECT_FALSE(list.allows(fn, "other", true));
  EXPECT_FALSE(list.allows(fn, "main", false));
  // Window labels are compared with their case.
  EXPECT_FALSE(list.allows(fn, "Main", true));
}

TEST(PermissionList, UnknownIdentifiersFailToResolve) {
  // The last two are near misses: an area without a permission after it, and a function name
  // written with underscores.
  for (const char* id : {"dialog:allow-everything", "nosuch:default", "event", "opener:allow-reveal_item_in_dir"}) {
    auto r = PermissionList::resolve({Capability{"x", {"main"}, true, {id}}});
    ASSERT_FALSE(r.ok()) << id;
    EXPECT_EQ(r.error(), std::string("unknown permission ") + id);
  }
}

TEST(BuiltinNames, Parse) {
  EXPECT_FALSE(parse_builtin_name("worker_request"));
  // Both sides of the bar must be present; a name without a bar is no built-in at all.
  EXPECT_FALSE(parse_builtin_name("|listen"));
  EXPECT_FALSE(parse_builtin_name("event|"));
  auto p = parse_builtin_name("plugin:updater|check");
  ASSERT_TRUE(p);
  // The "plugin:" prefix becomes this flag and is cut from the area, which is why
  // "plugin:event|listen" and "event|listen" are different functions to the list.
  EXPECT_TRUE(p->plugin);
  EXPECT_EQ(p->area, "updater");
  EXPECT_EQ(p->function, "check");
  EXPECT_TRUE(is_reserved_area("window"));
  EXPECT_TRUE(is_reserved_area("core"));
  EXPECT_FALSE(is_reserved_area("updater"));
}

}  // namespace
}  // namespace fc::shell
