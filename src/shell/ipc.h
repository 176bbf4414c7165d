// The page's call road: one JSON message per call, checked (per-launch key,
// origin, window, permission list) and routed to a built-in function or to
// the application's command handler. No GTK here, so it can be tested alone.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "base/result.h"
#include "shell/command.h"
#include "shell/origin.h"
#include "shell/permissions.h"

namespace fc::shell {

struct IpcMessage {
  std::string cmd;
  nlohmann::json args = nlohmann::json::object();
  std::string key;
};

// Where a call came from: the window's label and whether the calling page is
// the embedded page (the shell's own scheme and host).
struct CallSource {
  std::string window_label;
  bool local_origin = false;
};

// {"cmd": text, "args": object (absent means {}), "key": text}.
Result<IpcMessage> parse_ipc_message(std::string_view text);

class IpcRouter {
 public:
  using CommandHandler = std::function<bool(Invocation&)>;
  using Builtin = std::function<void(Invocation&, const CallSource&)>;

  IpcRouter(std::string key, PermissionList permissions);

  void set_command_handler(CommandHandler handler) { handler_ = std::move(handler); }
  // `name` as the page calls it: "event|listen", "plugin:dialog|open".
  void add_builtin(std::string name, Builtin fn) { builtins_[std::move(name)] = std::move(fn); }

  // Routes one raw message; exactly one answer goes through `responder`.
  void handle(std::string_view raw, const CallSource& source, const AppHandlePtr& app, Responder responder) const;

  const std::string& key() const { return key_; }

  // Whether a built-in function of that name is installed.
  bool has_builtin(std::string_view name) const;

 private:
  void route(Invocation& inv, const CallSource& source) const;

  std::string key_;
  PermissionList permissions_;
  CommandHandler handler_;
  std::map<std::string, Builtin, std::less<>> builtins_;
};

// The failure answer of a call whose function threw.
std::string call_failed_text(std::string_view name, std::string_view what);

// Texts of the refusals.
inline constexpr std::string_view kBadMessageText = "invalid IPC message";
inline constexpr std::string_view kBadKeyText = "IPC call refused: invalid key";
inline constexpr std::string_view kRemoteOriginText = "IPC call refused: the calling page is not the application's own";

}  // namespace fc::shell
