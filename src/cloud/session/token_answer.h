// The service's user and token records, as the token routes and /v1/me
// answer them.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "base/result.h"
#include "cloud/cloud_error.h"
#include "cloud/http_client.h"
#include "cloud/json_read.h"

namespace fc::cloud {

struct UserInfo {
  std::string id;
  std::string email;

  // An object with the string members "id" and "email" (others ignored), or
  // an array of exactly two strings, id first. A missing member, one of
  // another type (null included), or, when `parsed` tells where `value` sits
  // in it (`pointer`), a member given twice, is a read failure: nullopt.
  static std::optional<UserInfo> from_json(const nlohmann::json& value, const ParsedJson* parsed = nullptr,
                                           std::string_view pointer = {});
};

struct TokenAnswer {
  std::string access_token;
  std::string refresh_token;
  UserInfo user;
};

// The envelope rules of read_api_response, then the answer's `data` read as
// a TokenAnswer: an object with "access_token", "refresh_token" (strings)
// and "user", or an array of exactly those three. Anything else is
// "BAD_RESPONSE" with the answer's status.
Result<TokenAnswer, CloudError> read_token_answer(const HttpAnswer& answer);

}  // namespace fc::cloud
