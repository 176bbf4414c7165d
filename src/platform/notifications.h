// Desktop notifications (org.freedesktop.Notifications).
#pragma once

#include <memory>
#include <string>

#include "base/result.h"
#include "platform/dbus_call.h"

namespace fc::platform {

class Notifications {
 public:
  virtual ~Notifications() = default;
  // Whether notifications can be shown: a notification server answers.
  // The desktop has no per-program permission, so this is the permission.
  virtual bool available() = 0;
  // Shows one notification. Blocking; any thread.
  virtual Status show(const std::string& title, const std::string& body) = 0;
};

// `app_name` empty: the application name GLib was given.
std::shared_ptr<Notifications> freedesktop_notifications(std::string app_name = {}, DBusTarget bus = {});

}  // namespace fc::platform
