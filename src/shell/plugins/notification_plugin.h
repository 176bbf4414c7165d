// The notifications plugin: permission query and request, and showing a
// notification. The web view's own Notification interface is served by the
// same layer (see web_view_hooks.h).
#pragma once

#include <memory>
#include <string>

#include "platform/notifications.h"
#include "shell/app.h"

namespace fc::shell::plugins {

struct NotificationText {
  std::string title;
  std::string body;
};

// The `options` argument: {title, body?}.
Result<NotificationText> parse_notification(const Invocation& inv);

Plugin notification_plugin(std::shared_ptr<platform::Notifications> notifications);

}  // namespace fc::shell::plugins
