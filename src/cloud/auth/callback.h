// The browser's way back into the program: a one-time HTTP listener on
// 127.0.0.1 that waits for GET /cb?code=...&state=... and answers the tab
// with a small page.
#pragma once

#include <sys/socket.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/result.h"
#include "base/unique_fd.h"
#include "cloud/auth/cancel.h"

namespace fc::cloud {

inline constexpr std::size_t CALLBACK_READ_CHUNK = 1024;
inline constexpr std::size_t CALLBACK_HEAD_MAX = 8192;
inline constexpr std::size_t CODE_MAX = 512;

// The inner texts of the answer pages.
extern const std::string_view SUCCESS_PAGE_TEXT;
extern const std::string_view FAILURE_PAGE_TEXT;

// The value of the first pair named `name` in a form-encoded query ("+" is a
// space, percent escapes decoded, invalid UTF-8 replaced), or nullopt.
std::optional<std::string> query_param(std::string_view query, std::string_view name);

// The whole HTTP answer: status line, fixed headers, the page around `inner`.
std::string write_http_response(std::string_view status, std::string_view inner);

// IPv4 127.0.0.0/8 or IPv6 ::1.
bool is_loopback_peer(const sockaddr_storage& peer);

struct CallbackOutcome {
  enum class Kind { KeepWaiting, Code, StateMismatch, NoUsableCode };
  Kind kind = Kind::KeepWaiting;
  std::string code;
  // What to write back before closing; empty: close without an answer.
  std::string answer;
};

// Decides what one request head means for a sign-in that expects `state`.
CallbackOutcome read_callback_head(std::string_view head, std::string_view state);

// How the wait for the callback ended.
struct CallbackWait {
  enum class End { Code, Cancelled, TimedOut, Failed, StateMismatch, NoUsableCode };
  End end = End::Failed;
  std::string code;
};

class CallbackListener {
 public:
  // Listens on 127.0.0.1 with a port the system chooses; the error is the
  // OS error text.
  static Result<CallbackListener> open();
  CallbackListener(CallbackListener&& other) noexcept = default;
  CallbackListener& operator=(CallbackListener&&) = delete;

  std::uint16_t port() const { return port_; }

  // Handles one connection at a time until a callback to "/cb" decides, the
  // cancel signal fires, or `deadline` passes. Reading one connection may
  // take at most `read_limit`; other paths get 404, and connections that
  // are not loopback, not GET, too slow or failing are closed unanswered.
  CallbackWait wait(const SignInCancel& cancel, std::chrono::steady_clock::time_point deadline,
                    std::chrono::milliseconds read_limit, std::string_view state);

  void close();

 private:
  CallbackListener(int fd, std::uint16_t port) : fd_(fd), port_(port) {}
  UniqueFd fd_;
  std::uint16_t port_ = 0;
};

}  // namespace fc::cloud
