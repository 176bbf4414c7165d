/*
 * Connects page calls to the shell's event, resource and plugin listener registries.
 * install_builtins puts small functions on the router; each reads its arguments, rejects with the
 * error text if one is bad, and otherwise works on the shared ShellCore and resolves. Events flow
 * back through deliver_event and deliver_plugin_event, which run scripts in the windows, or
 * through queue_event, which leaves calls in a queue. ResourceTable and PluginListeners each guard
 * their map with a mutex of their own.
 */
#include "shell/builtins.h"

#include "shell/plugins/host.h"
#include "shell/plugins/path_builtin.h"

namespace fc::shell {

namespace {

Result<std::uint32_t> arg_id(const Invocation& inv, std::string_view key, std::string_view what) {
  auto it = inv.args.find(std::string(key));
  if (it == inv.args.end())
    return fail(invalid_args_text(key, inv.name, "command " + inv.name + " missing required key " + std::string(key)));
  // The parser stores whole numbers from 0 up as unsigned, so -1, 1.5 and "7" fail the first test,
  // and 4294967296 fails the second. The range test comes before the narrowing get, which would
  // cut the value.
  if (!it->is_number_unsigned() || it->get<std::uint64_t>() > UINT32_MAX)
    return fail(invalid_args_text(key, inv.name, "invalid type, expected " + std::string(what)));
  return it->get<std::uint32_t>();
}

Result<std::string> arg_event_name(const Invocation& inv) {
  auto event = arg_string(inv, "event");
  if (!event) return event;
  if (!is_valid_event_name(*event)) return fail(std::string("invalid event name"));
  return event;
}

}  // namespace

Result<std::optional<std::string>> parse_event_target(const nlohmann::json& target) {
  if (target.is_string()) return std::optional<std::string>(target.get<std::string>());
  if (target.is_object()) {
    const auto kind = target.find("kind");
    if (kind != target.end() && kind->is_string()) {
      // Success with an empty optional means every window; it is not the failure returned at the
      // end.
      if (*kind == "Any") return std::optional<std::string>();
      const auto label = target.find("label");
      // Both kinds are addressed by label alone, so they give the same target.
      if ((*kind == "Window" || *kind == "Webview") && label != target.end() && label->is_string())
        return std::optional<std::string>(label->get<std::string>());
    }
  }
  return fail(std::string("invalid event target"));
}

std::uint32_t ResourceTable::add(std::function<void()> close) {
  std::lock_guard lock(mutex_);
  // Ids count up from 1, and closing a resource does not give its number back to the next add.
  const std::uint32_t rid = next_++;
  items_.emplace(rid, std::move(close));
  return rid;
}

bool ResourceTable::close(std::uint32_t rid) {
  // The action is moved out and run after the lock is released, so it may use this table without a
  // deadlock. The entry is erased first, so of two closes with the same id only one runs the
  // action and the other returns false.
  std::function<void()> action;
  {
    std::lock_guard lock(mutex_);
    auto it = items_.find(rid);
    if (it == items_.end()) return false;
    action = std::move(it->second);
    items_.erase(it);
  }
  if (action) action();
  return true;
}

void PluginListeners::add(const std::string& plugin, const std::string& event, std::string window,
                          std::uint32_t channel) {
  std::lock_guard lock(mutex_);
  // Duplicates are kept: a channel added twice gets each event twice, and one remove drops both
  // entries.
  entries_[{plugin, event}].push_back({std::move(window), channel});
}

bool PluginListeners::remove(const std::string& plugin, const std::string& event, std::uint32_t channel) {
  std::lock_guard lock(mutex_);
  auto it = entries_.find({plugin, event});
  if (it == entries_.end()) return false;
  return std::erase_if(it->second, [&](const Entry& e) { return e.channel == channel; }) > 0;
}

// Returns a copy, so the caller can run scripts without holding the lock while listeners come and
// go.
std::vector<PluginListeners::Entry> PluginListeners::of(const std::string& plugin, const std::string& event) const {
  std::lock_guard lock(mutex_);
  auto it = entries_.find({plugin, event});
  return it == entries_.end() ? std::vector<Entry>() : it->second;
}

void PluginListeners::clear() {
  std::lock_guard lock(mutex_);
  entries_.clear();
}

void deliver_event(const EventHub& events, const ScriptRunner& run, std::string_view event,
                   const nlohmann::json& payload, const std::optional<std::string>& window) {
  // A bad name is dropped without an error here; the page's own emits are checked and rejected
  // earlier by arg_event_name.
  if (!is_valid_event_name(event)) return;
  for (const auto& d : events.deliveries(event, payload, window)) run(d.window, d.script());
}

void queue_event(const EventHub& events, ScriptQueue& queue, std::string_view event, const nlohmann::json& payload) {
  if (!is_valid_event_name(event)) return;
  // Takes call() for the queue, where deliver_event takes script() to run at once.
  for (const auto& d : events.deliveries(event, payload)) queue.push_call(d.window, d.call());
}

void deliver_plugin_event(const PluginListeners& listeners, const ScriptRunner& run, const std::string& plugin,
                          const std::string& event, const nlohmann::json& payload) {
  for (const auto& e : listeners.of(plugin, event)) run(e.window, plugins::channel_script(e.channel, payload));
}

// The functions keep core by reference, so it must outlive their use by the router; run is copied
// into those that need it.
void install_builtins(IpcRouter& router, ShellCore& core, ScriptRunner run, const std::vector<Plugin>& plugins,
                      std::shared_ptr<platform::UserDirs> user_dirs) {
  router.add_builtin("event|listen", [&core](Invocation& inv, const CallSource& source) {
    auto event = arg_event_name(inv);
    if (!event) return inv.responder.reject(event.error());
    auto handler = arg_id(inv, "handler", "a callback id");
    if (!handler) return inv.responder.reject(handler.error());
    // The window comes from the source of the call, not from its arguments.
    inv.responder.resolve(core.events.listen(*event, *handler, source.window_label));
  });
  router.add_builtin("event|unlisten", [&core](Invocation& inv, const CallSource&) {
    auto event = arg_string(inv, "event");
    if (!event) return inv.responder.reject(event.error());
    auto id = arg_id(inv, "eventId", "an event id");
    if (!id) return inv.responder.reject(id.error());
    core.events.unlisten(*event, *id);
    inv.responder.resolve(nullptr);
  });
  router.add_builtin("event|emit", [&core, run](Invocation& inv, const CallSource&) {
    auto event = arg_event_name(inv);
    if (!event) return inv.responder.reject(event.error());
    // A missing payload is sent as null. value() throws on anything but an object, but
    // arg_event_name has already found a key in args.
    deliver_event(core.events, run, *event, inv.args.value("payload", nlohmann::json()));
    inv.responder.resolve(nullptr);
  });
  router.add_builtin("event|emit_to", [&core, run](Invocation& inv, const CallSource&) {
    auto event = arg_event_name(inv);
    if (!event) return inv.responder.reject(event.error());
    auto target_arg = inv.args.find("target");
    if (target_arg == inv.args.end())
      return inv.responder.reject(
          invalid_args_text("target", inv.name, "command " + inv.name + " missing required key target"));
    auto target = parse_event_target(*target_arg);
    if (!target) return inv.responder.reject(invalid_args_text("target", inv.name, target.error()));
    // The inner optional is passed on as it is: a label limits delivery to that window, nullopt
    // reaches all.
    deliver_event(core.events, run, *event, inv.args.value("payload", nlohmann::json()), *target);
    inv.responder.resolve(nullptr);
  });
  router.add_builtin("resources|close", [&core](Invocation& inv, const CallSource&) {
    auto rid = arg_id(inv, "rid", "a resource id");
    if (!rid) return inv.responder.reject(rid.error());
    // An id that was already closed is rejected like one that never existed.
    if (!core.resources.close(*rid)) return inv.responder.reject("resource id " + std::to_string(*rid) + " not found");
    inv.responder.resolve(nullptr);
  });
  router.add_builtin("path|resolve_directory", plugins::resolve_directory_builtin(std::move(user_dirs)));

  for (const auto& p : plugins) {
    // A plugin named "x" gets "plugin:x|register_listener" and so on.
    const std::string prefix = "plugin:" + p.name + "|";
    router.add_builtin(prefix + "register_listener",
                       [&core, plugin = p.name](Invocation& inv, const CallSource& source) {
                         auto event = arg_string(inv, "event");
                         if (!event) return inv.responder.reject(event.error());
                         auto channel = plugins::arg_channel(inv, "handler");
                         if (!channel) return inv.responder.reject(channel.error());
                         core.plugin_listeners.add(plugin, *event, source.window_label, *channel);
                         inv.responder.resolve(nullptr);
                       });
    router.add_builtin(prefix + "remove_listener", [&core, plugin = p.name](Invocation& inv, const CallSource&) {
      auto event = arg_string(inv, "event");
      if (!event) return inv.responder.reject(event.error());
      auto channel = arg_id(inv, "channelId", "a channel id");
      if (!channel) return inv.responder.reject(channel.error());
      // The result is ignored, so removing a channel that is not registered still resolves.
      core.plugin_listeners.remove(plugin, *event, *channel);
      inv.responder.resolve(nullptr);
    });
    // Added after the two registry functions, so that a plugin's own function of the same name
    // wins. Keep this order.
    for (const auto& [fn, body] : p.functions) router.add_builtin(prefix + fn, body);
  }
}

}  // namespace fc::shell
