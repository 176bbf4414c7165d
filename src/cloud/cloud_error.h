// CloudError: the error of every cloud command. A code the page decides by,
// the HTTP status of the answer it was read from (when there was one), and
// whether the same operation may be tried again later.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace fc::cloud {

// The longest code accepted from the service.
inline constexpr std::size_t ERROR_CODE_MAX = 48;

// Why a request could not be sent or its answer not received.
struct TransportFailure {
  // A time limit passed: the client's own connect or whole-request limit, or
  // the system reporting that the connection timed out.
  bool timed_out = false;
  // For diagnostics in tests only; never shown to the page or logged.
  std::string detail;
};

struct CloudError {
  std::string code;
  std::optional<std::uint16_t> status;
  bool retryable = false;

  // A local error: no status; retryable exactly for "SERVER_ERROR",
  // "OFFLINE" and "TIMEOUT".
  static CloudError make(std::string code);
  // "TIMEOUT" for a time limit, else "OFFLINE".
  static CloudError from_transport(const TransportFailure& failure);
  // What an answer said. A code longer than ERROR_CODE_MAX or holding any
  // byte but A-Z, 0-9 and "_" becomes "SERVER_ERROR"; the status is kept and
  // `retryable` is taken as given.
  static CloudError from_server(std::string_view code, std::uint16_t status, bool retryable);

  // {"code", "retryable", "status" (only when present)}.
  nlohmann::json to_json() const;

  bool operator==(const CloudError&) const = default;
};

// Local codes.
namespace codes {
inline constexpr std::string_view OFFLINE = "OFFLINE";
inline constexpr std::string_view TIMEOUT = "TIMEOUT";
inline constexpr std::string_view SERVER_ERROR = "SERVER_ERROR";
inline constexpr std::string_view NOT_SIGNED_IN = "NOT_SIGNED_IN";
inline constexpr std::string_view SIGNED_OUT = "SIGNED_OUT";
inline constexpr std::string_view BAD_RESPONSE = "BAD_RESPONSE";
inline constexpr std::string_view BAD_INSTALLATION = "BAD_INSTALLATION";
inline constexpr std::string_view BAD_REQUEST_ID = "BAD_REQUEST_ID";
inline constexpr std::string_view BAD_PATH = "BAD_PATH";
inline constexpr std::string_view PAGE_TOO_LARGE = "PAGE_TOO_LARGE";
inline constexpr std::string_view DISK_WRITE_FAILED = "DISK_WRITE_FAILED";
inline constexpr std::string_view REQUEST_TOO_LARGE = "REQUEST_TOO_LARGE";
inline constexpr std::string_view BATCH_TOO_LARGE = "BATCH_TOO_LARGE";
inline constexpr std::string_view TOO_MANY_EVENTS = "TOO_MANY_EVENTS";
inline constexpr std::string_view LOOPBACK_FAILED = "LOOPBACK_FAILED";
inline constexpr std::string_view BAD_URL = "BAD_URL";
inline constexpr std::string_view BROWSER_FAILED = "BROWSER_FAILED";
inline constexpr std::string_view STATE_MISMATCH = "STATE_MISMATCH";
inline constexpr std::string_view CANCELLED = "CANCELLED";
}  // namespace codes

}  // namespace fc::cloud
