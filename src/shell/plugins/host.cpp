/*
 * Helpers shared by the plugins: they find the host, read channel and option arguments from a
 * call, write the script that sends a channel message, and derive the install layout from the
 * executable's path.
 */
#include "shell/plugins/host.h"

namespace fc::shell::plugins {

std::shared_ptr<PluginHost> host_of(const AppHandlePtr& app) {
  if (!app) return nullptr;
  return app->try_state<PluginHost>();
}

std::string channel_script(std::uint32_t channel, const nlohmann::json& message) {
  // Invalid UTF-8 is replaced, because dump() would otherwise throw on it.
  const std::string body = message.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  return "window.__FC_INTERNALS__&&window.__FC_INTERNALS__.runCallback(" + std::to_string(channel) + ",0," + body +
         ");";
}

Result<std::uint32_t> arg_channel(const Invocation& inv, std::string_view key) {
  const std::string name(key);
  auto it = inv.args.is_object() ? inv.args.find(name) : inv.args.end();
  if (!inv.args.is_object() || it == inv.args.end())
    return fail(invalid_args_text(key, inv.name, "command " + inv.name + " missing required key " + name));
  if (it->is_object()) {
    // Accepts {"__channel": 7}; the range is checked before the cast, which would otherwise cut a
    // larger number down to another channel's.
    auto id = it->find("__channel");
    if (id != it->end() && id->is_number_integer() && id->get<std::int64_t>() >= 0 &&
        id->get<std::int64_t>() <= UINT32_MAX)
      return static_cast<std::uint32_t>(id->get<std::int64_t>());
  }
  return fail(invalid_args_text(key, inv.name, "invalid type, expected a channel"));
}

// A missing or null argument reads as an empty map, so callers need no case for it.
Result<nlohmann::json> arg_options(const Invocation& inv, std::string_view key) {
  if (!inv.args.is_object()) return nlohmann::json::object();
  auto it = inv.args.find(std::string(key));
  if (it == inv.args.end() || it->is_null()) return nlohmann::json::object();
  if (!it->is_object()) return fail(invalid_args_text(key, inv.name, "invalid type, expected a map"));
  return *it;
}

// "/usr/bin/app" gives prefix "/usr" and executable "bin/app"; a path without a parent leaves the
// layout at its defaults.
InstallLayout InstallLayout::of_executable(const std::filesystem::path& exe) {
  InstallLayout layout;
  if (exe.empty() || !exe.has_parent_path()) return layout;
  layout.prefix = exe.parent_path().parent_path();
  layout.executable = exe.parent_path().filename() / exe.filename();
  return layout;
}

}  // namespace fc::shell::plugins
