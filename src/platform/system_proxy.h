// The system's proxy settings (GIO's proxy resolver: the desktop's settings
// where a resolver module is installed, else always direct).
#pragma once

#include <memory>
#include <optional>
#include <string>

namespace fc::platform {

class SystemProxySettings {
 public:
  virtual ~SystemProxySettings() = default;
  // The proxy the settings name for `url`, as a URL a client can use
  // ("http://host:port", "socks5://host:port", ...), or nullopt for a direct
  // connection. Settings that cannot be read mean direct. Any thread; may block.
  virtual std::optional<std::string> proxy_for(const std::string& url) const = 0;
};

std::shared_ptr<SystemProxySettings> gio_system_proxy_settings();

}  // namespace fc::platform
