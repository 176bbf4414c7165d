/*
 * Makes one blocking D-Bus call: takes hold of the parameters, gets a connection, calls, releases
 * both and returns the answer or the error text. A non-empty bus address gets a private connection
 * for this call, an empty one the shared session bus.
 */
#include "platform/dbus_call.h"

#include "platform/glib_error.h"

namespace fc::platform {

namespace {

// Drops the "GDBus.Error:" prefix that GLib puts before a remote error's message.
std::string take_error(GError* error) {
  if (error != nullptr) g_dbus_error_strip_remote_error(error);
  return take_glib_error(error, "unknown D-Bus failure");
}

}  // namespace

Result<GVariant*> dbus_call(const DBusTarget& target, const char* service, const char* object_path,
                            const char* interface, const char* method, GVariant* params,
                            const GVariantType* answer_type) {
  // Sinking the floating reference gives this function its own, so both exits must unref it; the
  // call would otherwise consume it.
  if (params != nullptr) g_variant_ref_sink(params);
  GError* error = nullptr;
  GDBusConnection* bus = nullptr;
  const bool own = !target.bus_address.empty();
  if (own) {
    bus = g_dbus_connection_new_for_address_sync(
        target.bus_address.c_str(),
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, &error);
  } else {
    bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
  }
  if (bus == nullptr) {
    if (params != nullptr) g_variant_unref(params);
    return fail("no session bus: " + take_error(error));
  }
  GVariant* answer = g_dbus_connection_call_sync(bus, service, object_path, interface, method, params, answer_type,
                                                 G_DBUS_CALL_FLAGS_NONE, target.timeout_ms, nullptr, &error);
  if (params != nullptr) g_variant_unref(params);
  // Only the private connection is closed; the session bus connection is shared within the
  // process.
  if (own) g_dbus_connection_close_sync(bus, nullptr, nullptr);
  g_object_unref(bus);
  if (answer == nullptr) return fail(take_error(error));
  return answer;
}

}  // namespace fc::platform
