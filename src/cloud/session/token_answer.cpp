/*
 * Turns the JSON of a token answer into a TokenAnswer, or into an error. read_token_answer lets
 * read_api_body open the envelope, then takes the data as an object or a positional array and
 * passes the user part to UserInfo::from_json, which accepts the same two shapes.
 */
#include "cloud/session/token_answer.h"

#include "cloud/api_response.h"

namespace fc::cloud {
namespace {

// The string member `name` of `object`, unless it is missing, not a string
// or given twice.
std::optional<std::string> string_member(const nlohmann::json& object, const char* name, const ParsedJson* parsed,
                                         std::string_view pointer) {
  auto it = object.find(name);
  if (it == object.end() || !it->is_string()) return std::nullopt;
  // The JSON object keeps one value per key, so a repeat shows only in the parse record, looked up
  // by full path: "/data/user" and "email" give "/data/user/email".
  if (parsed != nullptr && parsed->duplicated(std::string(pointer) + "/" + name)) return std::nullopt;
  return it->get<std::string>();
}

}  // namespace

std::optional<UserInfo> UserInfo::from_json(const nlohmann::json& value, const ParsedJson* parsed,
                                            std::string_view pointer) {
  if (value.is_array()) {
    // The size test comes first because indexing a const array past its end is undefined.
    if (value.size() != 2 || !value[0].is_string() || !value[1].is_string()) return std::nullopt;
    return UserInfo{value[0].get<std::string>(), value[1].get<std::string>()};
  }
  if (!value.is_object()) return std::nullopt;
  auto id = string_member(value, "id", parsed, pointer);
  auto email = string_member(value, "email", parsed, pointer);
  if (!id || !email) return std::nullopt;
  return UserInfo{std::move(*id), std::move(*email)};
}

Result<TokenAnswer, CloudError> read_token_answer(const HttpAnswer& answer) {
  auto body = read_api_body(answer);
  if (!body) return fail(std::move(body).error());
  CloudError bad = CloudError::make(std::string(codes::BAD_RESPONSE));
  bad.status = answer.status;
  if (body->data == nullptr) return fail(bad);

  const nlohmann::json& data = *body->data;
  const ParsedJson* parsed = &body->parsed;
  if (data.is_array()) {
    if (data.size() != 3 || !data[0].is_string() || !data[1].is_string()) return fail(bad);
    // The user is element 2 of the array, so a user object there has its members checked under
    // "/data/2".
    auto user = UserInfo::from_json(data[2], parsed, "/data/2");
    if (!user) return fail(bad);
    return TokenAnswer{data[0].get<std::string>(), data[1].get<std::string>(), std::move(*user)};
  }
  if (!data.is_object()) return fail(bad);
  auto access = string_member(data, "access_token", parsed, "/data");
  auto refresh = string_member(data, "refresh_token", parsed, "/data");
  auto user_it = data.find("user");
  // The user is not read through string_member, so its own duplicate check is made here.
  if (!access || !refresh || user_it == data.end() || parsed->duplicated("/data/user")) return fail(bad);
  auto user = UserInfo::from_json(*user_it, parsed, "/data/user");
  if (!user) return fail(bad);
  return TokenAnswer{std::move(*access), std::move(*refresh), std::move(*user)};
}

}  // namespace fc::cloud
