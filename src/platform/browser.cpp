#include "platform/browser.h"

#include <gio/gio.h>

namespace fc::platform {
namespace {

class GioBrowser final : public BrowserOpener {
 public:
  Status open(const std::string& uri) override {
    GError* error = nullptr;
    if (g_app_info_launch_default_for_uri(uri.c_str(), nullptr, &error)) return {};
    std::string text = error != nullptr && error->message != nullptr ? error->message : "no browser";
    if (error != nullptr) g_error_free(error);
    return fail(std::move(text));
  }
};

}  // namespace

std::shared_ptr<BrowserOpener> system_browser() { return std::make_shared<GioBrowser>(); }

}  // namespace fc::platform
