/*
 * Checks how a proxy is chosen for an address: from environment variables first, then from the
 * system's settings, with a no-proxy list able to exempt a host from either. The environment and
 * the system are replaced by a map and a recording stub, so results do not depend on the machine;
 * one test alone asks the real system settings. An empty result stands for a direct connection.
 * The matching of no-proxy lists is also tested on its own, because the rules for names, addresses
 * and ranges differ.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "cloud/proxy_rules.h"

namespace fc::cloud {
namespace {

using Env = std::map<std::string, std::string>;

EnvLookup lookup(Env env) {
  // The map is moved into the closure, so the lookup owns its variables and can outlive the
  // caller's. A variable that is set but empty is returned as such, distinct from one that is not
  // set.
  return [env = std::move(env)](const char* name) -> std::optional<std::string> {
    auto it = env.find(name);
    if (it == env.end()) return std::nullopt;
    return it->second;
  };
}

// Gives the same answer for any address and records each question, so a test can tell whether the
// system was asked at all and with which address.
class FixedSystemProxy : public platform::SystemProxySettings {
 public:
  explicit FixedSystemProxy(std::optional<std::string> proxy) : proxy_(std::move(proxy)) {}
  std::optional<std::string> proxy_for(const std::string& url) const override {
    asked.push_back(url);
    return proxy_;
  }
  // Mutable because proxy_for is const in the interface but has to record the call.
  mutable std::vector<std::string> asked;

 private:
  std::optional<std::string> proxy_;
};

TEST(ProxyRulesTest, EnvironmentThenSystem) {
  struct Case {
    const char* name;
    Env env;
    std::optional<std::string> system;
    std::string https;  // proxy for https://api.example.com/v1/me
    std::string http;   // proxy for http://api.example.com/v1/me
  };
  // Once the environment names a usable proxy for either scheme, the system is no longer asked: in
  // "https upper" the http address goes direct although the system has a proxy. HTTP_PROXY is
  // ignored whenever REQUEST_METHOD is set, even to nothing, because a CGI server passes a
  // client's Proxy header under that name.
  const Case cases[] = {
      {"nothing", {}, std::nullopt, "", ""},
      {"system only", {}, "http://sys:3128", "http://sys:3128", "http://sys:3128"},
      {"https upper", {{"HTTPS_PROXY", "http://p:1"}}, "http://sys:3128", "http://p:1", ""},
      {"https lower, no scheme", {{"https_proxy", "p:2"}}, std::nullopt, "http://p:2", ""},
      {"upper before lower",
       {{"HTTPS_PROXY", "http://up:1"}, {"https_proxy", "http://low:2"}},
       std::nullopt,
       "http://up:1",
       ""},
      {"unusable upper, lower used",
       {{"HTTPS_PROXY", ""}, {"https_proxy", "http://low:2"}},
       std::nullopt,
       "http://low:2",
       ""},
      {"all proxy", {{"ALL_PROXY", "socks5://s:1080"}}, std::nullopt, "socks5://s:1080", "socks5://s:1080"},
      {"all proxy lower", {{"all_proxy", "socks5h://s:1080"}}, std::nullopt, "socks5h://s:1080", "socks5h://s:1080"},
      {"specific before all",
       {{"ALL_PROXY", "socks5://s:1"}, {"HTTPS_PROXY", "http://h:1"}},
       std::nullopt,
       "http://h:1",
       "socks5://s:1"},
      {"http proxy", {{"HTTP_PROXY", "http://h:1"}}, "http://sys:3128", "", "http://h:1"},
      {"http proxy ignored under CGI", {{"HTTP_PROXY", "http://h:1"}, {"REQUEST_METHOD", "GET"}}, std::nullopt, "", ""},
      {"lower http proxy ignored under CGI",
       {{"http_proxy", "http://h:1"}, {"REQUEST_METHOD", ""}},
       std::nullopt,
       "",
       ""},
      {"CGI falls back to all proxy",
       {{"HTTP_PROXY", "http://h:1"}, {"REQUEST_METHOD", "GET"}, {"ALL_PROXY", "http://a:1"}},
       std::nullopt,
       "http://a:1",
       "http://a:1"},
      {"unusable scheme: system asked", {{"HTTPS_PROXY", "ftp://x:1"}}, "http://sys:1", "http://sys:1", "http://sys:1"},
      {"no host", {{"HTTPS_PROXY", "http://:8080"}}, std::nullopt, "", ""},
      {"no proxy exempts env", {{"HTTPS_PROXY", "http://p:1"}, {"NO_PROXY", "example.com"}}, std::nullopt, "", ""},
      {"no proxy exempts system", {{"no_proxy", ".example.com"}}, "http://sys:1", "", ""},
      {"no proxy elsewhere",
       {{"HTTPS_PROXY", "http://p:1"}, {"NO_PROXY", "other.com,ample.com"}},
       std::nullopt,
       "http://p:1",
       ""},
      {"empty upper no proxy: lower read",
       {{"HTTPS_PROXY", "http://p:1"}, {"NO_PROXY", ""}, {"no_proxy", "*"}},
       std::nullopt,
       "",
       ""},
  };
  for (const auto& c : cases) {
    auto system = std::make_shared<FixedSystemProxy>(c.system);
    const ProxyRules rules(lookup(c.env), system);
    // Scheme, host and full address are separate arguments: the first two serve the environment
    // rules, while the system is asked with the whole address.
    EXPECT_EQ(rules.proxy_for("https", "api.example.com", "https://api.example.com/v1/me"), c.https) << c.name;
    EXPECT_EQ(rules.proxy_for("http", "api.example.com", "http://api.example.com/v1/me"), c.http) << c.name;
  }
}

TEST(ProxyRulesTest, SystemAskedWithTheAddressOnlyWhenTheEnvironmentNamesNoProxy) {
  auto system = std::make_shared<FixedSystemProxy>("http://sys:1");
  const ProxyRules from_system(lookup({}), system);
  EXPECT_EQ(from_system.proxy_for("https", "h", "https://h/v1/x"), "http://sys:1");
  // Exactly one question, holding the full address with its path and not just the host.
  EXPECT_EQ(system->asked, std::vector<std::string>{"https://h/v1/x"});

  auto unused = std::make_shared<FixedSystemProxy>("http://sys:1");
  const ProxyRules from_env(lookup({{"HTTP_PROXY", "http://h:1"}}), unused);
  // HTTP_PROXY does not apply to an https address, yet its presence settles the matter for the
  // environment: the result is direct and the stub stays unasked.
  EXPECT_EQ(from_env.proxy_for("https", "h", "https://h/v1/x"), "");
  EXPECT_TRUE(unused->asked.empty());

  EXPECT_EQ(ProxyRules::direct().proxy_for("https", "h", "https://h/"), "");
}

TEST(ProxyRulesTest, SystemSettingsAnswerAProxyAddressOrDirect) {
  // What the machine has configured is unknown here, so only the form is checked: either no proxy,
  // or an address with a scheme.
  const auto proxy = platform::gio_system_proxy_settings()->proxy_for("https://127.0.0.1:9/v1/me");
  if (proxy) {
    EXPECT_NE(proxy->find("://"), std::string::npos) << *proxy;
  }
}

TEST(NoProxyTest, Matching) {
  struct Case {
    const char* list;
    const char* host;
    bool match;
  };
  const Case cases[] = {
      {"example.com", "example.com", true},
      {"example.com", "api.example.com", true},
      {"example.com", "badexample.com", false},
      {".example.com", "api.example.com", true},
      {".example.com", "example.com", true},
      {"EXAMPLE.com", "api.Example.COM", true},
      {" a.com , example.com ", "example.com", true},
      {"a.com,,b.com", "b.com", true},
      {"*", "anything.net", true},
      {"*", "127.0.0.1", true},
      {"127.0.0.1", "127.0.0.1", true},
      {"127.0.0.1", "127.0.0.2", false},
      {"127.0.0.0/8", "127.9.9.9", true},
      {"10.0.0.0/8", "127.0.0.1", false},
      {"::1", "[::1]", true},
      {"[::1]", "::1", true},
      {"fd00::/8", "[fd12::1]", true},
      {"127.0.0.1", "localhost", false},
      {"localhost", "127.0.0.1", false},
      {"", "example.com", false},
  };
  for (const auto& c : cases) EXPECT_EQ(NoProxy::parse(c.list).matches(c.host), c.match) << c.list << " / " << c.host;
}

}  // namespace
}  // namespace fc::cloud
