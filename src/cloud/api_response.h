// Reading an ordinary service answer: the JSON envelope {"data": ...} of a
// 2xx answer, or the {"error": {"code", "retryable"}} of any other.
#pragma once

#include <nlohmann/json.hpp>

#include "base/result.h"
#include "cloud/cloud_error.h"
#include "cloud/http_client.h"
#include "cloud/json_read.h"

namespace fc::cloud {

// The answer's `data` (null when it has none), or its error. A body that was
// not received in full or is not one JSON value is "BAD_RESPONSE" with the
// answer's status, whatever the status.
Result<nlohmann::json, CloudError> read_api_response(const HttpAnswer& answer);

// The same steps, keeping the parsed body (with its duplicate members) for
// readers of typed records; `data` points at the "data" member inside
// `parsed.value` (null when there is none).
struct ApiBody {
  ParsedJson parsed;
  const nlohmann::json* data = nullptr;
};
Result<ApiBody, CloudError> read_api_body(const HttpAnswer& answer);

}  // namespace fc::cloud
