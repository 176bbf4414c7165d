/*
 * Expands the permission identifiers of the capabilities into a flat list of grants, then answers
 * for each call whether one of them covers it. The catalogue is the single source for that
 * expansion: an identifier that matches nothing there stops resolve() with an error. A call's name
 * goes through parse_builtin_name() to a FunctionRef, and allows() compares it with the grants by
 * an "area|function" key. resolve() and allows() build that key separately, so its form must stay
 * the same in both.
 */
#include "shell/permissions.h"

#include <map>
#include <optional>

namespace fc::shell {

namespace {

// Both lists hold views, so the names put in them must outlive the catalogue; string literals do.
struct Area {
  std::vector<std::string_view> functions;  // every function of the area
  std::vector<std::string_view> defaults;   // its default set
};

// The shell's catalogue of built-in functions. Plugin areas list the
// functions their plugins provide.
const std::map<std::string_view, Area>& catalogue() {
  // Built on the first call and shared afterwards. The map is never changed once built, so
  // references and iterators into it stay valid for the whole run.
  static const std::map<std::string_view, Area> areas = [] {
    std::map<std::string_view, Area> m;
    // For areas whose default set is the whole area: "event:default" grants the same four
    // functions as naming each of them.
    auto all = [](std::vector<std::string_view> fns) { return Area{fns, fns}; };
    m["app"] = all({"version", "name", "identifier", "shell_version", "bundle_type", "supports_multiple_windows",
                    "register_listener", "remove_listener"});
    m["event"] = all({"emit", "emit_to", "listen", "unlisten"});
    m["image"] = all({"new", "from_bytes", "from_path", "rgba", "size"});
    m["menu"] = all({"new",
                     "append",
                     "prepend",
                     "insert",
                     "remove",
                     "remove_at",
                     "items",
                     "get",
                     "popup",
                     "create_default",
                     "set_as_app_menu",
                     "set_as_window_menu",
                     "text",
                     "set_text",
                     "is_enabled",
                     "set_enabled",
                     "set_accelerator",
                     "set_as_windows_menu",
                     "set_as_help_menu",
                     "is_checked",
                     "set_checked",
                     "set_icon"});
    m["path"] =
        all({"resolve_directory", "resolve", "normalize", "join", "dirname", "extname", "basename", "is_absolute"});
    m["resources"] = all({"close"});
    m["tray"] =
        all({"new", "get_by_id", "remove_by_id", "set_icon", "set_menu", "set_tooltip", "set_title", "set_visible",
             "set_temp_dir_path", "set_icon_as_template", "set_show_menu_on_left_click", "set_icon_with_template"});
    m["webview"] = {{"get_all_webviews", "webview_position", "webview_size", "print", "create_webview", "webview_close",
                     "set_webview_size", "set_webview_position", "set_webview_focus", "set_webview_zoom", "reparent"},
                    {"get_all_webviews", "webview_position", "webview_size", "print"}};
    // The default set is mostly queries. The functions added to window_all below it, such as
    // "close" and "set_size", need a permission of their own, for example "window:allow-set-size";
    // "window:default" does not bring them.
    std::vector<std::string_view> window_defaults = {"get_all_windows",
                                                     "scale_factor",
                                                     "inner_position",
                                                     "outer_position",
                                                     "inner_size",
                                                     "outer_size",
                                                     "is_fullscreen",
                                                     "is_minimized",
                                                     "is_maximized",
                                                     "is_focused",
                                                     "is_decorated",
                                                     "is_resizable",
                                                     "is_maximizable",
                                                     "is_minimizable",
                                                     "is_closable",
                                                     "is_visible",
                                                     "is_enabled",
                                                     "is_always_on_top",
                                                     "title",
                                                     "theme",
                                                     "current_monitor",
                                                     "primary_monitor",
                                                     "monitor_from_point",
                                                     "available_monitors",
                                                     "cursor_position",
                                                     "internal_toggle_maximize",
                                                     "activity_id",
                                                     "is_bottom_most"};
    std::vector<std::string_view> window_all = window_defaults;
    for (auto f : {"close", "destroy", "set_title", "set_size", "set_position", "set_fullscreen", "minimize",
                   "maximize", "unmaximize", "show", "hide", "set_focus", "start_dragging"})
      window_all.push_back(f);
    m["window"] = {window_all, window_defaults};
    m["dialog"] = {{"open", "save", "message", "ask", "confirm"}, {"open", "save", "message", "ask", "confirm"}};
    m["notification"] =
        all({"is_permission_granted", "request_permission", "notify", "register_action_types", "register_listener",
             "cancel", "get_pending", "remove_active", "get_active", "check_permissions", "show", "batch",
             "list_channels", "delete_channel", "create_channel", "permission_state", "remove_listener"});
    m["opener"] = {{"open_url", "open_path", "reveal_item_in_dir"}, {"reveal_item_in_dir"}};
    m["process"] = {{"exit", "restart"}, {"exit", "restart"}};
    m["updater"] = all({"check", "download", "install", "download_and_install", "cancel"});
    return m;
  }();
  return areas;
}

// The areas called under their plain name. allows() uses this set to tell which form of a name is
// right, so a new core area must be entered here as well as in the catalogue.
const std::set<std::string_view>& core_areas() {
  static const std::set<std::string_view> s = {"app",       "event", "image",   "menu",  "path",
                                               "resources", "tray",  "webview", "window"};
  return s;
}

// Turns a function name into the spelling used in identifiers: "open_url" becomes "open-url".
std::string dashes(std::string_view s) {
  std::string out(s);
  for (auto& c : out)
    if (c == '_') c = '-';
  return out;
}

}  // namespace

// "core" is reserved too, although it is no area of the catalogue.
bool is_reserved_area(std::string_view name) { return name == "core" || core_areas().count(name) > 0; }

// Splits at the first bar: "plugin:dialog|open" gives area "dialog", function "open" and plugin
// set, while "event|listen" leaves plugin unset. A name without a bar, or with nothing on either
// side once the prefix is removed, such as "plugin:|open", gives none. The catalogue is not
// consulted, so a result does not mean that the function exists.
std::optional<FunctionRef> parse_builtin_name(std::string_view name) {
  auto bar = name.find('|');
  if (bar == std::string_view::npos) return std::nullopt;
  FunctionRef ref;
  std::string_view area = name.substr(0, bar);
  ref.function = std::string(name.substr(bar + 1));
  constexpr std::string_view kPlugin = "plugin:";
  if (area.substr(0, kPlugin.size()) == kPlugin) {
    ref.plugin = true;
    area.remove_prefix(kPlugin.size());
  }
  ref.area = std::string(area);
  if (ref.area.empty() || ref.function.empty()) return std::nullopt;
  return ref;
}

// Stops at the first identifier it cannot resolve and returns no partial list, so a misspelt
// permission shows up as an error and not as a call refused later.
Result<PermissionList> PermissionList::resolve(const std::vector<Capability>& capabilities) {
  PermissionList list;
  for (const auto& cap : capabilities) {
    for (const auto& id : cap.permissions) {
      auto colon = id.find(':');
      if (colon == std::string::npos) return fail("unknown permission " + id);
      std::string area = id.substr(0, colon);
      std::string what = id.substr(colon + 1);
      auto it = catalogue().find(area);
      if (it == catalogue().end()) return fail("unknown permission " + id);
      std::vector<std::string_view> fns;
      if (what == "default") {
        fns = it->second.defaults;
      } else {
        // The catalogue's names are converted and compared, not the identifier turned back. For
        // "opener:allow-open-url", "open_url" becomes "open-url" and matches, and the grant keeps
        // the underscore form that calls use.
        for (auto f : it->second.functions)
          if (what == "allow-" + dashes(f)) fns.push_back(f);
        if (fns.empty()) return fail("unknown permission " + id);
      }
      // Each function gets its own grant with the capability's windows and origin rule. Duplicates
      // from overlapping capabilities may stay, since allows() needs just one match.
      for (auto f : fns) list.grants_.push_back({area + "|" + std::string(f), cap.windows, cap.local});
    }
  }
  return list;
}

// The first test refuses a name in the wrong form before any grant is looked at:
// "plugin:event|listen" has plugin set and a core area, and "dialog|open" has neither, so in both
// cases the two sides are equal. After that, one grant that fits key, origin and window is enough,
// and without one the answer is no.
bool PermissionList::allows(const FunctionRef& fn, std::string_view window_label, bool local_origin) const {
  // Plugin functions must be called under the plugin form of the name and
  // core functions under the plain form.
  if (fn.plugin == (core_areas().count(fn.area) > 0)) return false;
  const std::string key = fn.area + "|" + fn.function;
  for (const auto& g : grants_) {
    if (g.key != key) continue;
    // A grant marked local is skipped for remote pages; one without the mark holds for local and
    // remote pages alike.
    if (g.local && !local_origin) continue;
    // Labels are compared whole, with no patterns, and a grant with an empty window list never
    // matches.
    for (const auto& w : g.windows)
      if (w == window_label) return true;
  }
  return false;
}

// Windows and origins are dropped here, so a key in the set does not mean that every window may
// call the function.
std::set<std::string> PermissionList::granted_functions() const {
  std::set<std::string> out;
  for (const auto& g : grants_) out.insert(g.key);
  return out;
}

std::string not_allowed_text(const FunctionRef& fn) {
  return fn.area + "." + fn.function + " not allowed by the permission list";
}

}  // namespace fc::shell
