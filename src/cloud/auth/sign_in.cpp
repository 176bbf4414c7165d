#include "cloud/auth/sign_in.h"

#include <curl/curl.h>

#include <chrono>
#include <memory>

#include "cloud/auth/callback.h"
#include "cloud/auth/pkce.h"
#include "cloud/cloud.h"
#include "cloud/form.h"
#include "cloud/session/token_answer.h"

namespace fc::cloud {
namespace {

CloudError local(std::string_view code) { return CloudError::make(std::string(code)); }

// `url` checked by the URL parser and written in its normal form.
std::optional<std::string> parsed_url(const std::string& url) {
  CURLU* h = curl_url();
  if (h == nullptr) return std::nullopt;
  std::optional<std::string> out;
  char* text = nullptr;
  if (curl_url_set(h, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK &&
      curl_url_get(h, CURLUPART_URL, &text, 0) == CURLUE_OK) {
    out = text;
  }
  curl_free(text);
  curl_url_cleanup(h);
  return out;
}

}  // namespace

Result<nlohmann::json, CloudError> sign_in(Cloud& cloud, std::string_view installation_id) {
  // 1. The installation.
  if (auto set = cloud.session().set_installation(installation_id); !set) return fail(set.error());
  const std::string installation(installation_id);

  // 2. Proof key and state.
  auto verifier = random_token(VERIFIER_BYTES);
  auto state = random_token(STATE_BYTES);
  if (!verifier || !state) return fail(local(codes::LOOPBACK_FAILED));
  const std::string challenge = pkce_challenge(verifier.value());

  // 3. The listener.
  auto listener = CallbackListener::open();
  if (!listener) return fail(local(codes::LOOPBACK_FAILED));

  // 4. The start address.
  const std::string start_path = "/v1/auth/start";
  auto start = parsed_url(cloud.base_url() + start_path);
  if (!start) return fail(local(codes::BAD_URL));
  const std::string port = std::to_string(listener->port());
  std::string start_url = *start;
  start_url += start_url.find('?') == std::string::npos ? '?' : '&';
  start_url += form_query(
      {{"port", port}, {"state", state.value()}, {"challenge", challenge}, {"installation_id", installation}});

  // 5. Preflight: is the service reachable at all? Any answer will do.
  {
    HttpRequest preflight = cloud.request("GET", start_path);
    preflight.timeout = cloud.timeouts().preflight;
    preflight.drop_body = true;
    auto reached = cloud.send(preflight);
    if (!reached) return fail(CloudError::from_transport(reached.error()));
  }

  // 6. This sign-in becomes the pending one; an older one is cancelled.
  auto signal = std::make_shared<SignInCancel>();
  if (!signal->usable()) return fail(local(codes::LOOPBACK_FAILED));
  cloud.register_sign_in(signal);

  // 7. The browser.
  if (!cloud.browser().open(start_url)) return fail(local(codes::BROWSER_FAILED));

  // 8. The wait.
  const auto deadline = std::chrono::steady_clock::now() + cloud.timeouts().sign_in_wait;
  CallbackWait waited = listener->wait(*signal, deadline, cloud.timeouts().callback_read, state.value());
  listener->close();

  // 9. Out of the slot, unless a newer sign-in already took it.
  cloud.release_sign_in(signal);

  // 10. The outcome.
  switch (waited.end) {
    case CallbackWait::End::Code: break;
    case CallbackWait::End::Cancelled:
    case CallbackWait::End::NoUsableCode: return fail(local(codes::CANCELLED));
    case CallbackWait::End::TimedOut: return fail(local(codes::TIMEOUT));
    case CallbackWait::End::Failed: return fail(local(codes::LOOPBACK_FAILED));
    case CallbackWait::End::StateMismatch: return fail(local(codes::STATE_MISMATCH));
  }

  // 11. The token exchange.
  HttpRequest exchange = cloud.request("POST", "/v1/auth/token");
  set_json_body(
      exchange,
      nlohmann::json{{"code", waited.code}, {"installation_id", installation}, {"verifier", verifier.value()}});
  auto answer = cloud.send(exchange);
  if (!answer) return fail(CloudError::from_transport(answer.error()));
  auto tokens = read_token_answer(answer.value());
  if (!tokens) return fail(std::move(tokens).error());

  // 12. The store. The tokens belong to this sign-in's installation: when
  // the session moved to another installation meanwhile, they are stored
  // nowhere and the sign-in counts as cancelled.
  bool keychain_ok = false;
  {
    Session::Locked session = cloud.session().lock();
    SessionData& d = session.data();
    if (!d.installation_id || *d.installation_id != installation) return fail(local(codes::CANCELLED));
    session.store_refresh_token(tokens->refresh_token);
    d.access_token = tokens->access_token;
    d.email = tokens->user.email;
    d.user_id = tokens->user.id;
    keychain_ok = d.keychain_ok;
  }

  // 13. The answer.
  return nlohmann::json{{"email", tokens->user.email}, {"keychain_ok", keychain_ok}, {"user_id", tokens->user.id}};
}

void sign_in_cancel(Cloud& cloud) { cloud.cancel_sign_in(); }

}  // namespace fc::cloud
