/*
 * Builds CloudError values from local codes, transport failures and service answers, and turns
 * them into JSON for the page.
 */
#include "cloud/cloud_error.h"

#include <algorithm>

namespace fc::cloud {

CloudError CloudError::make(std::string code) {
  // Worked out before `code` is moved into the result, since the comparisons need its text.
  const bool retryable = code == codes::SERVER_ERROR || code == codes::OFFLINE || code == codes::TIMEOUT;
  return CloudError{std::move(code), std::nullopt, retryable};
}

CloudError CloudError::from_transport(const TransportFailure& failure) {
  return make(std::string(failure.timed_out ? codes::TIMEOUT : codes::OFFLINE));
}

CloudError CloudError::from_server(std::string_view code, std::uint16_t status, bool retryable) {
  // For example, "QUOTA_FULL" is kept, while "quota-full" becomes "SERVER_ERROR" with the same
  // status.
  const bool usable = code.size() <= ERROR_CODE_MAX && std::all_of(code.begin(), code.end(), [](char c) {
                        return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
                      });
  return CloudError{usable ? std::string(code) : std::string(codes::SERVER_ERROR), status, retryable};
}

nlohmann::json CloudError::to_json() const {
  nlohmann::json out = nlohmann::json::object();
  out["code"] = code;
  out["retryable"] = retryable;
  // Without a status the key is left out, not set to null.
  if (status) out["status"] = *status;
  return out;
}

}  // namespace fc::cloud
