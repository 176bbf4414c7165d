/*
 * Chooses the proxy for a request from environment variables, with the system's settings as a
 * fallback. The constructor reads the environment through the lookup it is given and keeps the
 * checked proxy addresses and the parsed exception list; later lookups read that state without
 * changing it. A lookup tries the exception list first, then the environment's proxies, then the
 * system's. Hosts and list entries are both lower-cased and stripped of enclosing brackets before
 * they are compared, and the matching helpers rely on that form.
 */
#include "cloud/proxy_rules.h"

#include <arpa/inet.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <cstring>

namespace fc::cloud {
namespace {

std::string lower(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
  return out;
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

// A proxy address as the client can use it, or nullopt. An address without a
// scheme is an HTTP proxy.
std::optional<std::string> proxy_url(std::string_view value) {
  std::string url;
  std::string_view rest;
  const auto sep = value.find("://");
  if (sep == std::string_view::npos) {
    url = "http://" + std::string(value);
    rest = value;
  } else {
    const std::string scheme = lower(value.substr(0, sep));
    if (scheme != "http" && scheme != "https" && scheme != "socks4" && scheme != "socks4a" && scheme != "socks5" &&
        scheme != "socks5h") {
      return std::nullopt;
    }
    url = scheme + std::string(value.substr(sep));
    rest = value.substr(sep + 3);
  }
  std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
  // The last "@" ends the user info, so a password may itself hold one: "u:p@x@proxy:3128" leaves
  // "proxy:3128".
  if (const auto at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);
  std::string_view host = authority;
  if (!host.empty() && host.front() == '[') {
    // An IPv6 host is cut at its bracket, since its own colons would be taken for the port
    // separator; without a closing bracket the host becomes empty and the address is refused.
    host = host.substr(0, host.find(']') == std::string_view::npos ? 0 : host.find(']') + 1);
  } else {
    host = host.substr(0, host.find(':'));
  }
  if (host.empty() || host == "[]") return std::nullopt;
  if (std::any_of(value.begin(), value.end(), [](unsigned char c) { return c <= ' ' || c == 0x7f; })) {
    return std::nullopt;
  }
  return url;
}

// The first usable value of `names`, in order.
std::optional<std::string> first_proxy(const EnvLookup& env, std::initializer_list<const char*> names) {
  for (const char* name : names) {
    if (auto value = env(name)) {
      // An empty or unusable value does not end the search: the next name is tried.
      if (auto url = proxy_url(*value)) return url;
    }
  }
  return std::nullopt;
}

struct IpAddr {
  int family = 0;
  std::array<unsigned char, 16> bytes{};
};

std::optional<IpAddr> parse_ip(std::string_view text) {
  const std::string s(text);
  IpAddr ip;
  if (inet_pton(AF_INET, s.c_str(), ip.bytes.data()) == 1) {
    ip.family = AF_INET;
    return ip;
  }
  if (inet_pton(AF_INET6, s.c_str(), ip.bytes.data()) == 1) {
    ip.family = AF_INET6;
    return ip;
  }
  return std::nullopt;
}

bool ip_in(const IpAddr& ip, const IpAddr& net, int prefix) {
  if (ip.family != net.family) return false;
  for (int i = 0; prefix > 0; ++i, prefix -= 8) {
    // With prefix 20 the first two bytes are compared whole and the third under the mask 0xF0.
    // Prefix 0 compares nothing, so every address of the same family matches.
    const unsigned mask = prefix >= 8 ? 0xFFu : (0xFFu << (8 - prefix)) & 0xFFu;
    if ((ip.bytes[i] & mask) != (net.bytes[i] & mask)) return false;
  }
  return true;
}

// Matches `entry` (one NO_PROXY element) against `host` (lower case, no brackets).
bool entry_matches(std::string_view entry, std::string_view host) {
  if (entry == "*") return true;
  const auto host_ip = parse_ip(host);
  if (const auto slash = entry.find('/'); slash != std::string_view::npos) {
    const auto net = parse_ip(entry.substr(0, slash));
    const std::string bits(entry.substr(slash + 1));
    if (!net || !host_ip || bits.empty() || !std::all_of(bits.begin(), bits.end(), ::isdigit)) return false;
    const int prefix = std::atoi(bits.c_str());
    if (prefix > (net->family == AF_INET ? 32 : 128)) return false;
    return ip_in(*host_ip, *net, prefix);
  }
  if (const auto ip = parse_ip(entry)) {
    return host_ip && ip_in(*host_ip, *ip, ip->family == AF_INET ? 32 : 128);
  }
  if (host_ip) return false;
  if (entry.front() == '.') entry.remove_prefix(1);
  if (entry.empty()) return false;
  if (host == entry) return true;
  return host.size() > entry.size() && host.substr(host.size() - entry.size()) == entry &&
         host[host.size() - entry.size() - 1] == '.';
}

}  // namespace

NoProxy NoProxy::parse(std::string_view list) {
  NoProxy out;
  while (!list.empty()) {
    const auto comma = list.find(',');
    const std::string_view part = trim(list.substr(0, comma));
    // Empty parts, as in "a,,b", are dropped because entry_matches reads an entry's first
    // character unchecked.
    if (!part.empty()) {
      std::string entry = lower(part);
      if (entry.size() > 2 && entry.front() == '[' && entry.back() == ']') entry = entry.substr(1, entry.size() - 2);
      out.entries_.push_back(std::move(entry));
    }
    if (comma == std::string_view::npos) break;
    list.remove_prefix(comma + 1);
  }
  return out;
}

bool NoProxy::matches(std::string_view host) const {
  std::string h = lower(host);
  if (h.size() > 2 && h.front() == '[' && h.back() == ']') h = h.substr(1, h.size() - 2);
  return std::any_of(entries_.begin(), entries_.end(), [&](const std::string& e) { return entry_matches(e, h); });
}

ProxyRules::ProxyRules(const EnvLookup& env, std::shared_ptr<const platform::SystemProxySettings> system)
    : system_(std::move(system)) {
  auto all = first_proxy(env, {"ALL_PROXY", "all_proxy"});
  // REQUEST_METHOD marks a CGI process, where HTTP_PROXY can be filled from a request's own
  // "Proxy" header, so neither spelling is read then. ALL_PROXY still applies below.
  http_ = env("REQUEST_METHOD") ? std::nullopt : first_proxy(env, {"HTTP_PROXY", "http_proxy"});
  https_ = first_proxy(env, {"HTTPS_PROXY", "https_proxy"});
  if (!http_) http_ = all;
  if (!https_) https_ = all;
  for (const char* name : {"NO_PROXY", "no_proxy"}) {
    // An empty NO_PROXY falls through to the lower-case name; the first non-empty one is used
    // alone, and the two lists are not merged.
    if (auto value = env(name); value && !value->empty()) {
      no_proxy_ = NoProxy::parse(*value);
      break;
    }
  }
}

ProxyRules ProxyRules::direct() { return ProxyRules(); }

std::string ProxyRules::proxy_for(std::string_view scheme, std::string_view host, const std::string& url) const {
  if (no_proxy_.matches(host)) return {};
  // Either environment proxy shuts out the system's settings: with just HTTPS_PROXY set, an http
  // request gets an empty string here, not the system's proxy.
  if (http_ || https_) {
    const auto& chosen = scheme == "https" ? https_ : scheme == "http" ? http_ : std::nullopt;
    return chosen.value_or(std::string());
  }
  if (system_) {
    if (auto proxy = system_->proxy_for(url)) return *proxy;
  }
  return {};
}

}  // namespace fc::cloud
