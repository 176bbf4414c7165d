/*
 * Takes a page's raw message through parsing, the key check and the origin check, then hands it to
 * a built-in function or the application's command handler. A failed step rejects through the
 * responder and stops there, so no function runs for a message that did not pass them all.
 */
#include "shell/ipc.h"

#include <openssl/crypto.h>

#include <exception>

namespace fc::shell {

Result<IpcMessage> parse_ipc_message(std::string_view text) {
  // The false turns parse exceptions off; bad text comes back as a discarded value.
  auto j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) return fail(std::string(kBadMessageText));
  auto cmd = j.find("cmd");
  auto key = j.find("key");
  if (cmd == j.end() || !cmd->is_string() || key == j.end() || !key->is_string())
    return fail(std::string(kBadMessageText));
  IpcMessage msg;
  msg.cmd = cmd->get<std::string>();
  msg.key = key->get<std::string>();
  auto args = j.find("args");
  // Missing or null args leave the message's default; any other non-object is refused.
  if (args != j.end() && !args->is_null()) {
    if (!args->is_object()) return fail(std::string(kBadMessageText));
    msg.args = std::move(*args);
  }
  return msg;
}

IpcRouter::IpcRouter(std::string key, PermissionList permissions)
    : key_(std::move(key)), permissions_(std::move(permissions)) {}

void IpcRouter::handle(std::string_view raw, const CallSource& source, const AppHandlePtr& app,
                       Responder responder) const {
  auto parsed = parse_ipc_message(raw);
  if (!parsed) return responder.reject(parsed.error());
  IpcMessage& msg = parsed.value();
  // The sizes are compared first because CRYPTO_memcmp reads key_.size() bytes from both. Its
  // running time does not reveal where the keys differ.
  if (msg.key.size() != key_.size() || CRYPTO_memcmp(msg.key.data(), key_.data(), key_.size()) != 0)
    return responder.reject(std::string(kBadKeyText));
  if (!source.local_origin) return responder.reject(std::string(kRemoteOriginText));

  Invocation inv{std::move(msg.cmd), std::move(msg.args), app, std::move(responder)};
  // The router is called from the web view's C callbacks: no exception may
  // leave it. A function that throws answers its caller with a failure.
  const Responder answer = inv.responder;
  const std::string name = inv.name;
  try {
    route(inv, source);
  } catch (const std::exception& e) {
    answer.reject(call_failed_text(name, e.what()));
  } catch (...) {
    answer.reject(call_failed_text(name, "unknown exception"));
  }
}

void IpcRouter::route(Invocation& inv, const CallSource& source) const {
  // A name that parses as a built-in never reaches the command handler, even when nothing is
  // registered under it. Permission is checked before the lookup.
  if (auto fn = parse_builtin_name(inv.name)) {
    if (!permissions_.allows(*fn, source.window_label, source.local_origin))
      return inv.responder.reject(not_allowed_text(*fn));
    auto it = builtins_.find(inv.name);
    if (it == builtins_.end()) return inv.responder.reject(command_not_found_text(inv.name));
    it->second(inv, source);
    return;
  }
  // False means the handler did not take the command, so it must leave the responder usable for
  // the rejection below.
  if (handler_ && handler_(inv)) return;
  inv.responder.reject(command_not_found_text(inv.name));
}

bool IpcRouter::has_builtin(std::string_view name) const { return builtins_.find(name) != builtins_.end(); }

std::string call_failed_text(std::string_view name, std::string_view what) {
  std::string text = "call ";
  text.append(name).append(" failed: ").append(what);
  return text;
}

}  // namespace fc::shell
