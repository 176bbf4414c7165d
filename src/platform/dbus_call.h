// Calling a method of a D-Bus service on the session bus (or on a bus at a
// given address, for tests).
#pragma once

#include <gio/gio.h>

#include <string>

#include "base/result.h"

namespace fc::platform {

struct DBusTarget {
  std::string bus_address;  // empty: the user's session bus
  int timeout_ms = 5000;
};

// Calls `method` of `interface` at `object_path` of `service` and waits for
// the answer; `params` is consumed (a floating reference). The answer is a
// new reference the caller unrefs. Any thread.
Result<GVariant*> dbus_call(const DBusTarget& target, const char* service, const char* object_path,
                            const char* interface, const char* method, GVariant* params,
                            const GVariantType* answer_type);

}  // namespace fc::platform
