// What the shell's plugins need of the running shell beyond the application
// handle. The shell places one PluginHost in its managed state; tests place
// a fake.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "base/result.h"
#include "shell/app_handle.h"
#include "shell/command.h"

typedef struct _GtkWindow GtkWindow;

namespace fc::shell::plugins {

class PluginHost {
 public:
  virtual ~PluginHost() = default;

  // The plugin's settings from the generated configuration ({} when none).
  virtual nlohmann::json plugin_settings(std::string_view plugin) const = 0;
  // The running program's version ("2026.1028.3").
  virtual std::string app_version() const = 0;
  // Delivers `message` to page channel `channel` of window `window_label`. Any thread.
  virtual void send_to_channel(const std::string& window_label, std::uint32_t channel,
                               const nlohmann::json& message) = 0;
  // Sends `payload` to the page channels registered for the plugin's
  // `event` ("plugin:<plugin>|register_listener"). Any thread.
  virtual void emit_plugin_event(const std::string& plugin, const std::string& event,
                                 const nlohmann::json& payload) = 0;
  // The window labelled `label`, or null. Main thread.
  virtual GtkWindow* window(const std::string& label) = 0;
  // Ends the program through its orderly exit (the run callback's exit
  // events run) and then starts `executable` in its place. Any thread.
  virtual void request_relaunch(std::filesystem::path executable) = 0;
};

// The host placed in the application's managed state; null when none is.
std::shared_ptr<PluginHost> host_of(const AppHandlePtr& app);

// The page script that hands `message` to the callback behind channel `channel`.
std::string channel_script(std::uint32_t channel, const nlohmann::json& message);

// Reads a channel argument ({"__channel": <callback id>}) of the page's call.
Result<std::uint32_t> arg_channel(const Invocation& inv, std::string_view key);

// Reads an optional JSON object argument: absent or null is {}.
Result<nlohmann::json> arg_options(const Invocation& inv, std::string_view key);

// Where the installed program lives: <prefix>/bin/<name> with its resources
// in <prefix>/share; taken once at start-up from the running executable.
struct InstallLayout {
  std::filesystem::path prefix;
  std::filesystem::path executable;  // relative to the prefix: "bin/feltcompass"

  std::filesystem::path executable_path() const { return prefix / executable; }
  // From the running executable's path; empty when it is unknown.
  static InstallLayout of_executable(const std::filesystem::path& exe);
};

}  // namespace fc::shell::plugins
