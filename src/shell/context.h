// The generated configuration: the fixed settings the shell presents and
// polices the page with, built once at start-up.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "shell/assets.h"

namespace fc::shell {

struct Identity {
  std::string product_name;
  std::string version;
  std::string identifier;
  std::string description;
  std::string package_name;
};

// A window the shell creates at start-up. Fields after the sizes keep the
// shell's defaults unless the configuration names them.
struct WindowConfig {
  std::string label;
  std::string title;
  std::string url;  // entry page within the assets, e.g. "index.html"
  int width = 800;
  int height = 600;
  int min_width = 0;
  int min_height = 0;
  bool resizable = true;
  bool maximizable = true;
  bool minimizable = true;
  bool closable = true;
  bool decorations = true;
  bool shadow = true;
  bool visible = true;
  bool focus = true;
  bool center = false;
  bool fullscreen = false;
  bool maximized = false;
  bool transparent = false;
  bool always_on_top = false;
  bool always_on_bottom = false;
  bool zoom_hotkeys = false;
  bool drag_drop = true;
};

struct CspDirective {
  std::string name;
  std::vector<std::string> sources;
};

// One grant of the permission list: permission identifiers of the shell's
// catalogue ("event:default", "dialog:allow-open"), valid for the named
// windows and, when `local`, only for the embedded page's own origin.
struct Capability {
  std::string identifier;
  std::vector<std::string> windows;
  bool local = true;
  std::vector<std::string> permissions;
};

struct WindowIcon {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;
};

struct GeneratedContext {
  Identity identity;
  std::string page_build;  // the 11-digit form of the version
  std::vector<WindowConfig> windows;
  std::vector<CspDirective> csp;
  std::vector<std::string> bundle_icons;
  WindowIcon window_icon;
  nlohmann::json plugins = nlohmann::json::object();
  std::vector<Capability> capabilities;
  const AssetTableData* assets = nullptr;
};

// "2026.1028.3" -> "20261028003"; empty when the version is not of the
// form year.monthday.release.
std::string page_build_number(const std::string& version);

}  // namespace fc::shell
