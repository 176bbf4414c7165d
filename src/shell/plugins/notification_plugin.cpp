/*
 * Builds the plugin whose functions report whether a notification server answers and show a
 * notification. The handlers hand the platform call to the application's runtime and answer from
 * there through the invocation's responder. The options of a notify call are checked first, so bad
 * arguments are rejected before a task starts.
 */
#include "shell/plugins/notification_plugin.h"

#include "shell/plugins/host.h"

namespace fc::shell::plugins {

namespace {

bool usable_text(const std::string& s) { return s.find('\0') == std::string::npos; }

}  // namespace

Result<NotificationText> parse_notification(const Invocation& inv) {
  auto options = arg_options(inv, "options");
  if (!options) return fail(options.error());
  const auto& o = options.value();
  auto title = o.find("title");
  // Absent options come back as {}, so they fail here as a missing title.
  if (title == o.end() || !title->is_string() || title->get<std::string>().empty() ||
      !usable_text(title->get<std::string>()))
    return fail(invalid_args_text("options", inv.name, "title: expected a non-empty string"));
  NotificationText text{title->get<std::string>(), ""};
  // A null body counts as absent and leaves the text "".
  if (auto body = o.find("body"); body != o.end() && !body->is_null()) {
    if (!body->is_string() || !usable_text(body->get<std::string>()))
      return fail(invalid_args_text("options", inv.name, "body: expected a string"));
    text.body = body->get<std::string>();
  }
  return text;
}

Plugin notification_plugin(std::shared_ptr<platform::Notifications> notifications) {
  Plugin p{"notification", nlohmann::json::object(), {}};
  // The desktop asks nobody: the permission is whether a server answers.
  auto state = [notifications](bool as_bool) {
    return [notifications, as_bool](Invocation& inv, const CallSource&) {
      // The task keeps its own copy of the responder, because `inv` is a reference that may be
      // gone when the task runs.
      inv.app->runtime().spawn([notifications, as_bool, responder = inv.responder] {
        const bool granted = notifications->available();
        if (as_bool) return responder.resolve(granted);
        responder.resolve(granted ? "granted" : "denied");
      });
    };
  };
  p.functions["is_permission_granted"] = state(true);
  p.functions["request_permission"] = state(false);
  p.functions["permission_state"] = state(false);
  p.functions["notify"] = [notifications](Invocation& inv, const CallSource&) {
    auto text = parse_notification(inv);
    if (!text) return inv.responder.reject(text.error());
    inv.app->runtime().spawn([notifications, text = std::move(text.value()), responder = inv.responder] {
      auto status = notifications->show(text.title, text.body);
      if (!status) return responder.reject(status.error());
      responder.resolve(nullptr);
    });
  };
  return p;
}

}  // namespace fc::shell::plugins
