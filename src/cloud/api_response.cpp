/*
 * Turns an HTTP answer into parsed JSON or a CloudError. read_api_body first rejects a body that
 * is incomplete or does not parse, then branches on the status; read_api_response calls it and
 * hands on only the "data" member.
 */
#include "cloud/api_response.h"

namespace fc::cloud {

Result<ApiBody, CloudError> read_api_body(const HttpAnswer& answer) {
  const std::uint16_t status = answer.status;
  auto bad_response = [&] {
    CloudError e = CloudError::make(std::string(codes::BAD_RESPONSE));
    e.status = status;
    return fail(std::move(e));
  };
  if (answer.body_failure || answer.body_dropped || answer.body_too_large) return bad_response();
  auto parsed = parse_json(answer.body);
  if (!parsed) return bad_response();

  ApiBody out;
  out.parsed = std::move(*parsed);
  const nlohmann::json& value = out.parsed.value;
  if (status >= 200 && status <= 299) {
    if (value.is_object()) {
      // This address outlives the return, because moving a json object passes on its heap storage.
      // A copied ApiBody would still point into the original.
      if (auto it = value.find("data"); it != value.end()) out.data = &*it;
    }
    return out;
  }

  // Defaults from the status, so 503 is retryable and 404 is not; members of the right type
  // override them one by one.
  std::string code(codes::SERVER_ERROR);
  bool retryable = status >= 500 && status <= 599;
  if (value.is_object()) {
    if (auto error = value.find("error"); error != value.end() && error->is_object()) {
      if (auto c = error->find("code"); c != error->end() && c->is_string()) code = c->get<std::string>();
      if (auto r = error->find("retryable"); r != error->end() && r->is_boolean()) retryable = r->get<bool>();
    }
  }
  return fail(CloudError::from_server(code, status, retryable));
}

Result<nlohmann::json, CloudError> read_api_response(const HttpAnswer& answer) {
  auto body = read_api_body(answer);
  if (!body) return fail(std::move(body).error());
  if (body->data == nullptr) return nlohmann::json(nullptr);
  // Taken out of the parsed body, not copied: a large answer is held once.
  return std::move(body->parsed.value["data"]);
}

}  // namespace fc::cloud
