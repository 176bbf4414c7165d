/*
 * Talks to the desktop's notification server with blocking D-Bus calls, all to one service, path
 * and interface. Showing does not probe first, so a server that has gone away surfaces as an error
 * from the send itself.
 */
#include "platform/notifications.h"

namespace fc::platform {

namespace {

constexpr const char* kService = "org.freedesktop.Notifications";
constexpr const char* kPath = "/org/freedesktop/Notifications";

class FreedesktopNotifications final : public Notifications {
 public:
  FreedesktopNotifications(std::string app_name, DBusTarget bus)
      : app_name_(std::move(app_name)), bus_(std::move(bus)) {}

  bool available() override {
    // The reply's four strings are not read: getting an answer of that shape is the whole test.
    auto answer = dbus_call(bus_, kService, kPath, kService, "GetServerInformation", nullptr, G_VARIANT_TYPE("(ssss)"));
    if (!answer) return false;
    g_variant_unref(answer.value());
    return true;
  }

  Status show(const std::string& title, const std::string& body) override {
    GVariantBuilder actions;
    g_variant_builder_init(&actions, G_VARIANT_TYPE("as"));
    GVariantBuilder hints;
    g_variant_builder_init(&hints, G_VARIANT_TYPE("a{sv}"));
    std::string app_name = app_name_;
    // GLib's name may be null too; the server then gets an empty one.
    if (app_name.empty() && g_get_application_name() != nullptr) app_name = g_get_application_name();
    // Replaces no earlier notification (id 0), names no icon and leaves the expiry to the server
    // (-1). g_variant_new drains both builders, so neither needs clearing.
    GVariant* params =
        g_variant_new("(susssasa{sv}i)", app_name.c_str(), 0u, "", title.c_str(), body.c_str(), &actions, &hints, -1);
    auto answer = dbus_call(bus_, kService, kPath, kService, "Notify", params, G_VARIANT_TYPE("(u)"));
    if (!answer) return fail("notification failed: " + answer.error());
    g_variant_unref(answer.value());
    return {};
  }

 private:
  std::string app_name_;
  DBusTarget bus_;
};

}  // namespace

std::shared_ptr<Notifications> freedesktop_notifications(std::string app_name, DBusTarget bus) {
  return std::make_shared<FreedesktopNotifications>(std::move(app_name), std::move(bus));
}

}  // namespace fc::platform
