// The shell's built-in functions and the permission list that gates them.
//
// A built-in function is named "<area>|<function>" for the shell's own areas
// ("event|listen", "path|resolve_directory") and "plugin:<plugin>|<function>"
// for plugin functions ("plugin:dialog|open"). A permission identifier
// grants either one function ("dialog:allow-open", the function name with
// "_" written "-") or an area's default set ("event:default").
#pragma once

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "shell/context.h"

namespace fc::shell {

struct FunctionRef {
  std::string area;      // "event", "dialog", ...
  std::string function;  // "listen", "open", ...
  bool plugin = false;   // named "plugin:<area>|<function>"
};

// Splits a built-in name; none for an application command name.
std::optional<FunctionRef> parse_builtin_name(std::string_view name);

// Areas whose names plugins may not take.
bool is_reserved_area(std::string_view name);

class PermissionList {
 public:
  // Resolves every capability's permission identifiers against the shell's
  // catalogue; an unknown identifier is an error.
  static Result<PermissionList> resolve(const std::vector<Capability>& capabilities);

  // Whether `fn`, called from window `window_label` on the local origin
  // (`local_origin`) or a remote one, is granted.
  bool allows(const FunctionRef& fn, std::string_view window_label, bool local_origin) const;

  // Every granted function as "area|function" (for tests and diagnostics).
  std::set<std::string> granted_functions() const;

 private:
  struct Grant {
    std::string key;  // "area|function"
    std::vector<std::string> windows;
    bool local;
  };
  std::vector<Grant> grants_;
};

// The refusal text for a call the permission list does not grant.
std::string not_allowed_text(const FunctionRef& fn);

}  // namespace fc::shell
