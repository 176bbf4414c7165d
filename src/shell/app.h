// The desktop shell: one GTK window per configured window, each a WebKit web
// view showing the embedded page over the shell's own scheme; the page's
// calls, events to the page, managed state, plugins, the setup hook and the
// run callback.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/result.h"
#include "platform/notifications.h"
#include "platform/user_dirs.h"
#include "shell/app_handle.h"
#include "shell/command.h"
#include "shell/context.h"
#include "shell/ipc.h"

namespace fc::shell {

enum class RunEvent {
  Ready,          // the loop runs, windows and setup are done
  ExitRequested,  // the user or the system asked to quit
  Exit,           // final: the shell closes its windows after the callback
};

// A plugin: a name (not one of the shell's reserved areas), its settings and
// its built-in functions, keyed by function name ("open" for "plugin:dialog|open").
struct Plugin {
  std::string name;
  nlohmann::json settings = nlohmann::json::object();
  std::map<std::string, IpcRouter::Builtin> functions;
};

// The platform layers the shell itself uses: the Downloads folder for
// "path|resolve_directory", and the notification layer that answers the
// page's web Notification interface. Start-up hands in the real ones.
struct ShellLayers {
  std::shared_ptr<platform::UserDirs> user_dirs;
  std::shared_ptr<platform::Notifications> notifications;
};

using SetupHook = std::function<void(const AppHandlePtr&)>;
using RunCallback = std::function<void(const AppHandlePtr&, RunEvent)>;

class App;

class Builder {
 public:
  // The shell's defaults: the page bindings with their per-launch key (16
  // bytes of the system's random source, hex). Fails when the random source does.
  static Result<Builder> with_defaults();

  Builder& plugin(Plugin p);
  template <class T>
  Builder& manage(std::shared_ptr<T> value) {
    state_->manage<T>(std::move(value));
    return *this;
  }
  Builder& invoke_handler(IpcRouter::CommandHandler handler);
  Builder& setup(SetupHook hook);
  Builder& layers(ShellLayers layers);

  // Builds the application; fails with the shell's error text.
  Result<std::unique_ptr<App>> build(GeneratedContext context);

  const std::string& ipc_key() const { return key_; }

 private:
  Builder() = default;
  std::string key_;
  std::filesystem::path private_home_;  // GLib's home when HOME is no folder; removed at the end
  std::vector<Plugin> plugins_;
  std::shared_ptr<StateStore> state_ = std::make_shared<StateStore>();
  IpcRouter::CommandHandler handler_;
  SetupHook setup_;
  ShellLayers layers_;
};

class App {
 public:
  virtual ~App() = default;
  // Runs the event loop; never returns: the process ends with the loop.
  [[noreturn]] virtual void run(RunCallback callback) = 0;
  virtual AppHandlePtr handle() = 0;
};

}  // namespace fc::shell
