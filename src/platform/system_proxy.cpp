/*
 * Asks GIO's default resolver which proxies suit a URL and returns the first usable one, in the
 * resolver's order. A missing resolver or a failed lookup ends as nullopt, the same answer as a
 * direct connection.
 */
#include "platform/system_proxy.h"

#include <string_view>

#include <gio/gio.h>

namespace fc::platform {
namespace {

// GIO names proxies "scheme://host:port"; "socks" means any SOCKS version.
std::optional<std::string> usable_proxy(std::string_view entry) {
  const auto sep = entry.find("://");
  if (sep == std::string_view::npos) return std::nullopt;
  const std::string_view scheme = entry.substr(0, sep);
  const std::string_view rest = entry.substr(sep + 3);
  if (scheme == "socks") return "socks5://" + std::string(rest);
  if (scheme == "http" || scheme == "https" || scheme == "socks4" || scheme == "socks4a" || scheme == "socks5" ||
      scheme == "socks5h") {
    return std::string(entry);
  }
  return std::nullopt;
}

class GioProxySettings final : public SystemProxySettings {
 public:
  std::optional<std::string> proxy_for(const std::string& url) const override {
    GProxyResolver* resolver = g_proxy_resolver_get_default();
    if (resolver == nullptr) return std::nullopt;
    GError* error = nullptr;
    gchar** proxies = g_proxy_resolver_lookup(resolver, url.c_str(), nullptr, &error);
    if (error != nullptr) g_error_free(error);
    std::optional<std::string> out;
    // After a failed lookup the list is null, which both this loop and g_strfreev accept.
    for (gchar** p = proxies; p != nullptr && *p != nullptr; ++p) {
      const std::string_view entry(*p);
      if (entry == "direct://") break;
      if (auto proxy = usable_proxy(entry)) {
        out = std::move(proxy);
        break;
      }
    }
    g_strfreev(proxies);
    return out;
  }
};

}  // namespace

std::shared_ptr<SystemProxySettings> gio_system_proxy_settings() { return std::make_shared<GioProxySettings>(); }

}  // namespace fc::platform
