/*
 * Opens a URI through GIO's default handler and turns a GError into a failed Status. The object
 * holds no state, so one instance can serve repeated calls.
 */
#include "platform/browser.h"

#include <gio/gio.h>

#include "platform/glib_error.h"

namespace fc::platform {
namespace {

class GioBrowser final : public BrowserOpener {
 public:
  Status open(const std::string& uri) override {
    GError* error = nullptr;
    if (g_app_info_launch_default_for_uri(uri.c_str(), nullptr, &error)) return {};
    return fail(take_glib_error(error, "no browser"));
  }
};

}  // namespace

std::shared_ptr<BrowserOpener> system_browser() { return std::make_shared<GioBrowser>(); }

}  // namespace fc::platform
