/*
 * Carries out the account commands: sign-in state, user record, sign-out, auth configuration, ping
 * and events. Apart from the auth configuration, each sets the session's installation first and
 * stops if that is refused, before it looks at tokens or sends anything. The user record goes
 * through send_authenticated, while ping and events add a token only if the session has one.
 * Session data is touched only under the session's lock, which is not held while a request is
 * being sent.
 */
#include "cloud/api_response.h"
#include "cloud/cloud.h"
#include "cloud/commands/commands.h"
#include "cloud/commands/os_version.h"
#include "cloud/form.h"
#include "cloud/session/token_answer.h"

namespace fc::cloud {
namespace {

CommandResult read_answer(const Result<HttpAnswer, TransportFailure>& sent) {
  if (!sent) return fail(CloudError::from_transport(sent.error()));
  return read_api_response(sent.value());
}

nlohmann::json optional_text(const std::optional<std::string>& text) {
  return text ? nlohmann::json(*text) : nlohmann::json(nullptr);
}

}  // namespace

CommandResult cloud_status(Cloud& cloud, std::string_view installation_id) {
  if (auto set = cloud.session().set_installation(installation_id); !set) return fail(set.error());
  // One lock covers the token check and the reads below, so the four values in the answer belong
  // to the same moment.
  Session::Locked session = cloud.session().lock();
  SessionData& d = session.data();
  // The refresh token is loaded only when there is no access token in memory, because || stops at
  // the first true side.
  const bool signed_in = d.access_token.has_value() || session.load_refresh_token().has_value();
  return nlohmann::json{{"email", optional_text(d.email)},
                        {"keychain_ok", d.keychain_ok},
                        {"signed_in", signed_in},
                        {"user_id", optional_text(d.user_id)}};
}

CommandResult cloud_me(Cloud& cloud, std::string_view installation_id) {
  if (auto set = cloud.session().set_installation(installation_id); !set) return fail(set.error());
  HttpRequest request = cloud.request("GET", "/v1/me?" + form_query({{"installation_id", installation_id}}));
  auto answer = send_authenticated(cloud, request);
  if (!answer) return fail(std::move(answer).error());
  auto body = read_api_body(answer.value());
  if (!body) return fail(std::move(body).error());
  // An answer without data is a success with JSON null, and the session keeps the user it had.
  if (body->data == nullptr) return nlohmann::json(nullptr);
  const nlohmann::json& data = *body->data;

  // The session is updated only from an unambiguous "user" that UserInfo can read. Otherwise that
  // step is skipped and the data is still returned.
  if (data.is_object() && !body->parsed.duplicated("/data/user")) {
    if (auto user_it = data.find("user"); user_it != data.end()) {
      if (auto user = UserInfo::from_json(*user_it, &body->parsed, "/data/user")) {
        // The lock is taken only after the answer has arrived, so another command may have
        // switched installations in the meantime. If this call was for A and the session now holds
        // B, B's email and user id stay untouched.
        Session::Locked session = cloud.session().lock();
        SessionData& d = session.data();
        // The user belongs to the installation this call was made for.
        if (d.installation_id && *d.installation_id == installation_id) {
          d.email = user->email;
          d.user_id = user->id;
        }
      }
    }
  }
  return nlohmann::json(data);
}

CommandResult cloud_sign_out(Cloud& cloud, std::string_view installation_id) {
  if (auto set = cloud.session().set_installation(installation_id); !set) return fail(set.error());
  std::optional<std::string> access;
  std::optional<std::string> refresh;
  {
    // Both tokens are copied out in this inner scope so that the lock is released before the
    // logout request; otherwise other commands would wait on the network.
    Session::Locked session = cloud.session().lock();
    access = session.data().access_token;
    refresh = session.load_refresh_token();
  }
  // The service call needs the access token for its header and the refresh token for its body. If
  // either is missing, only the local sign-out happens.
  if (access && refresh) {
    HttpRequest request = cloud.request("POST", "/v1/auth/logout");
    set_json_body(request, nlohmann::json{{"refresh_token", *refresh}});
    with_bearer(request, *access);
    request.timeout = cloud.timeouts().logout;
    request.drop_body = true;
    (void)cloud.send(request);  // whatever happened, the local sign-out follows
  }
  // The temporary lock lasts until the end of this statement, so the tokens are cleared under it.
  cloud.session().lock().clear_refresh_token();
  return nlohmann::json(nullptr);
}

CommandResult cloud_auth_config(Cloud& cloud) {
  return read_answer(cloud.send(cloud.request("GET", "/v1/auth/config")));
}

CommandResult cloud_ping(Cloud& cloud, std::string_view installation_id, std::string_view app_build,
                         std::string_view locale) {
  if (auto set = cloud.session().set_installation(installation_id); !set) return fail(set.error());
  // Building the body runs the system-version program and waits for it to end; if that fails,
  // "os_version" is an empty string and the ping still goes out.
  const nlohmann::json body{{"app_build", app_build},
                            {"arch", "x86_64"},
                            {"installation_id", installation_id},
                            {"locale", locale},
                            {"os_version", probe_os_version(cloud.os_version_program())},
                            {"platform", "darwin"}};
  HttpRequest request = cloud.request("POST", "/v1/ping");
  set_json_body(request, body);
  // Without a token the ping is sent with no Authorization header instead of failing, so it also
  // works when signed out.
  if (auto token = cloud.session().access_token()) with_bearer(request, *token);
  return read_answer(cloud.send(request));
}

CommandResult cloud_send_events(Cloud& cloud, std::string_view installation_id, const nlohmann::json& events) {
  // Checked before the session is touched: 100 events pass, 101 fail with no request made.
  if (events.size() > EVENTS_MAX) return fail(CloudError::make(std::string(codes::TOO_MANY_EVENTS)));
  if (auto set = cloud.session().set_installation(installation_id); !set) return fail(set.error());
  HttpRequest request = cloud.request("POST", "/v1/events");
  set_json_body(request, nlohmann::json{{"events", events}, {"installation_id", installation_id}});
  if (auto token = cloud.session().access_token()) with_bearer(request, *token);
  return read_answer(cloud.send(request));
}

}  // namespace fc::cloud
