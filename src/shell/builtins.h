// The shell's own built-in functions, without GTK: events ("event|listen",
// "event|unlisten", "event|emit", "event|emit_to"), closing native
// resources ("resources|close"), the Downloads folder
// ("path|resolve_directory"), and for every plugin its functions plus its
// listener registry ("plugin:<name>|register_listener", "|remove_listener").
// The application installs them on its router; tests on theirs.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/result.h"
#include "platform/user_dirs.h"
#include "shell/app.h"
#include "shell/events.h"
#include "shell/ipc.h"
#include "shell/script_queue.h"

namespace fc::shell {

// Runs `script` in the page of window `window_label`. Any thread.
using ScriptRunner = std::function<void(const std::string& window_label, const std::string& script)>;

// The target of "event|emit_to": a window's label (a text, or {kind:
// "Window" | "Webview", label}), or every window ({kind: "Any"}, nullopt).
Result<std::optional<std::string>> parse_event_target(const nlohmann::json& target);

// Native resources the page holds by id; closing one runs its close action.
class ResourceTable {
 public:
  std::uint32_t add(std::function<void()> close);
  // False when no resource has that id.
  bool close(std::uint32_t rid);

 private:
  std::mutex mutex_;
  std::map<std::uint32_t, std::function<void()>> items_;
  std::uint32_t next_ = 1;
};

// Page channels registered for plugin events.
class PluginListeners {
 public:
  struct Entry {
    std::string window;
    std::uint32_t channel;
  };
  void add(const std::string& plugin, const std::string& event, std::string window, std::uint32_t channel);
  // False when that channel was not registered for the event.
  bool remove(const std::string& plugin, const std::string& event, std::uint32_t channel);
  std::vector<Entry> of(const std::string& plugin, const std::string& event) const;
  void clear();

 private:
  mutable std::mutex mutex_;
  std::map<std::pair<std::string, std::string>, std::vector<Entry>> entries_;
};

// What the built-ins work on; the application owns one.
struct ShellCore {
  EventHub events;
  ResourceTable resources;
  PluginListeners plugin_listeners;
};

// Sends `payload` as `event` to its page listeners: of every window, or of
// window `*window` only.
void deliver_event(const EventHub& events, const ScriptRunner& run, std::string_view event,
                   const nlohmann::json& payload, const std::optional<std::string>& window = std::nullopt);

// Queues `payload` as `event` for its page listeners of every window: the
// page's bridge hands it to each as data, in one call per batch.
void queue_event(const EventHub& events, ScriptQueue& queue, std::string_view event, const nlohmann::json& payload);

// Sends `payload` to every channel registered for `plugin`'s `event`.
void deliver_plugin_event(const PluginListeners& listeners, const ScriptRunner& run, const std::string& plugin,
                          const std::string& event, const nlohmann::json& payload);

// Installs the built-ins above and every plugin's functions on `router`.
// A plugin's own "register_listener" or "remove_listener" wins over the
// registry's.
void install_builtins(IpcRouter& router, ShellCore& core, ScriptRunner run, const std::vector<Plugin>& plugins,
                      std::shared_ptr<platform::UserDirs> user_dirs);

}  // namespace fc::shell
