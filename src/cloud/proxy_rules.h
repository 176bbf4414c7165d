// Which proxy a cloud request goes through.
//
// The environment first: ALL_PROXY, HTTP_PROXY (ignored when REQUEST_METHOD
// is set, as in a CGI program), HTTPS_PROXY and NO_PROXY, each read in upper
// case first and then in lower case; a value that is not a usable proxy
// address counts as unset. Only when the environment names no proxy at all
// are the system's settings asked, per address. NO_PROXY exempts hosts from
// either source.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/env.h"
#include "platform/system_proxy.h"

namespace fc::cloud {

// NO_PROXY: comma-separated host names (matching the host and its
// sub-domains; a leading "." is allowed), IP addresses, IP networks
// ("10.0.0.0/8") and "*" for every host.
class NoProxy {
 public:
  static NoProxy parse(std::string_view list);
  bool matches(std::string_view host) const;
  bool empty() const { return entries_.empty(); }

 private:
  std::vector<std::string> entries_;
};

class ProxyRules {
 public:
  // Reads the environment once, now.
  ProxyRules(const EnvLookup& env, std::shared_ptr<const platform::SystemProxySettings> system);
  // Always a direct connection (tests on loopback).
  static ProxyRules direct();

  // The proxy for a request to `url`, whose scheme and host are given: a
  // proxy URL, or the empty text for a direct connection.
  std::string proxy_for(std::string_view scheme, std::string_view host, const std::string& url) const;

 private:
  ProxyRules() = default;

  std::optional<std::string> http_;
  std::optional<std::string> https_;
  NoProxy no_proxy_;
  std::shared_ptr<const platform::SystemProxySettings> system_;
};

}  // namespace fc::cloud
