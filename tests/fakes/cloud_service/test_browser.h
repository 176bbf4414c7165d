// A browser for sign-in tests: records the addresses it is asked to open
// and, when told to, plays the user: fetches the start address from the
// fake service (trusting the test CA), takes the redirect it answers, and
// calls the loopback listener's /cb with the code and state it carries.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/browser.h"

namespace fc::fakes {

// The query of a sign-in start address.
struct StartAddress {
  std::string path;  // before "?"
  std::uint16_t port = 0;
  std::string state;
  std::string challenge;
  std::string installation_id;
  std::vector<std::string> names;  // the pair names in their order
};
std::optional<StartAddress> parse_start_address(const std::string& url);

// Connects to 127.0.0.1:`port`, sends `request` as it is, and returns what
// comes back until the listener closes (or `timeout` passes).
std::string loopback_exchange(std::uint16_t port, std::string_view request,
                              std::chrono::milliseconds timeout = std::chrono::seconds(60));
// "GET <target> HTTP/1.1" with a Host header.
std::string loopback_get(std::uint16_t port, std::string_view target);
// Waits until the listener on 127.0.0.1:`port` has accepted a connection
// made to it (one is established and none waits to be accepted), as the
// system's table of TCP sockets shows; false when not within `timeout`.
bool wait_accepted(std::uint16_t port, std::chrono::milliseconds timeout = std::chrono::seconds(60));

class TestBrowser final : public platform::BrowserOpener {
 public:
  enum class Mode { Record, SignIn, Fail };

  explicit TestBrowser(Mode mode = Mode::Record, std::string ca_file = {});
  ~TestBrowser() override;

  Status open(const std::string& uri) override;

  // Plays the user on `uri` now: the service's redirect, then the callback;
  // what the listener answered ("" when nothing).
  std::string follow(const std::string& uri) const;

  std::vector<std::string> opened() const;
  // The `n`-th opened address (1-based), waiting for it.
  std::optional<std::string> wait_opened(std::size_t n = 1,
                                         std::chrono::milliseconds timeout = std::chrono::seconds(60));
  // What the loopback listener answered the last sign-in played (waits for it).
  std::optional<std::string> wait_callback_answer(std::chrono::milliseconds timeout = std::chrono::seconds(60));

 private:
  void play(std::string uri);

  Mode mode_;
  std::string ca_file_;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::string> opened_;
  std::vector<std::string> answers_;
  std::vector<std::thread> threads_;
};

}  // namespace fc::fakes
