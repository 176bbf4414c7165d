/*
 * Supplies the bearer token for cloud requests and keeps the refresh token in the Keychain, or in
 * memory when that fails. send_authenticated takes the cached access token or asks refresh for
 * one, and refresh works through a Locked, so the mutex stays held from its first check to its
 * last store. access_token and set_installation take the same mutex themselves; it is not
 * recursive, so code that holds a Locked must not call them or refresh.
 */
#include "cloud/session/session.h"

#include <nlohmann/json.hpp>

#include "cloud/cloud.h"
#include "cloud/ids.h"
#include "cloud/session/token_answer.h"

namespace fc::cloud {

Session::Session(std::shared_ptr<platform::SecretStore> keychain) : keychain_(std::move(keychain)) {}

// data_ and keychain_ are borrowed from the session, so a Locked must not outlive it.
Session::Locked::Locked(Session& session)
    : lock_(session.mutex_), data_(&session.data_), keychain_(session.keychain_.get()) {}

Session::Locked Session::lock() { return Locked(*this); }

std::optional<std::string> Session::Locked::load_refresh_token() {
  SessionData& d = *data_;
  if (d.refresh_token) return d.refresh_token;
  // The installation id is the Keychain account name, so without one there is no item to look up.
  if (!d.installation_id) return std::nullopt;
  const std::string& account = *d.installation_id;

  auto current = keychain_->read(KEYCHAIN_SERVICE, account);
  if (!current) {
    // Locked, refused or unreachable: not the same as a missing item, and
    // the older item is not consulted.
    d.keychain_ok = false;
    return std::nullopt;
  }
  // A successful read with no value means the item is missing, and only then is the older service
  // tried.
  if (current.value()) return std::move(current.value());

  auto legacy = keychain_->read(LEGACY_KEYCHAIN_SERVICE, account);
  if (!legacy || !legacy.value()) return std::nullopt;
  std::string token = std::move(*legacy.value());
  // This call sets keychain_ok from the outcome of its write, which is what the next test reads.
  // If the write failed, the older item stays and the token is also held in memory.
  store_refresh_token(token);
  if (d.keychain_ok) {
    // Only once the copy is in place; a failure to delete is ignored.
    (void)keychain_->remove(LEGACY_KEYCHAIN_SERVICE, account);
  }
  return token;
}

void Session::Locked::store_refresh_token(const std::string& token) {
  SessionData& d = *data_;
  if (!d.installation_id) {
    d.keychain_ok = false;
    d.refresh_token = token;
    return;
  }
  if (keychain_->write(KEYCHAIN_SERVICE, *d.installation_id, token)) {
    d.keychain_ok = true;
    // load_refresh_token prefers the memory copy, so one left here would hide the token just
    // written.
    d.refresh_token.reset();
  } else {
    d.keychain_ok = false;
    // The Keychain may still hold an earlier token; the memory copy is looked at first, so this
    // newer one wins.
    d.refresh_token = token;
  }
}

void Session::Locked::clear_refresh_token() {
  SessionData& d = *data_;
  if (d.installation_id) (void)keychain_->remove(KEYCHAIN_SERVICE, *d.installation_id);
  d.access_token.reset();
  d.refresh_token.reset();
  d.email.reset();
  d.user_id.reset();
}

Result<void, CloudError> Session::set_installation(std::string_view installation_id) {
  if (!is_request_id(installation_id)) return fail(CloudError::make(std::string(codes::BAD_INSTALLATION)));
  std::lock_guard guard(mutex_);
  // Setting the same id again must not sign the user out, so the tokens are kept.
  if (data_.installation_id && *data_.installation_id == installation_id) return {};
  data_.installation_id = std::string(installation_id);
  data_.access_token.reset();
  data_.refresh_token.reset();
  data_.email.reset();
  data_.user_id.reset();
  return {};
}

std::optional<std::string> Session::access_token() {
  std::lock_guard guard(mutex_);
  return data_.access_token;
}

// Suppose two callers were both refused with token A. The first takes the lock and caches B; the
// second then enters with stale A, sees that B differs and returns B without another exchange.
// With no stale token, whatever is cached will do.
Result<std::string, CloudError> Session::refresh(const Cloud& cloud, const std::optional<std::string>& stale) {
  Locked session = lock();
  SessionData& d = session.data();
  // Another caller may have refreshed while this one waited for the lock.
  if (d.access_token && (!stale || *stale != *d.access_token)) return *d.access_token;

  const auto refresh_token = session.load_refresh_token();
  // The id is tested too because a token held in memory can be loaded without one, and the request
  // body needs both.
  if (!refresh_token || !d.installation_id) return fail(CloudError::make(std::string(codes::NOT_SIGNED_IN)));

  HttpRequest request = cloud.request("POST", "/v1/auth/refresh");
  set_json_body(request, nlohmann::json{{"installation_id", *d.installation_id}, {"refresh_token", *refresh_token}});
  request.drop_body_of_status = 401;
  auto answer = cloud.send(request);
  if (!answer) return fail(CloudError::from_transport(answer.error()));
  if (answer->status == 401) {
    session.clear_refresh_token();
    return fail(CloudError::make(std::string(codes::SIGNED_OUT)));
  }
  auto tokens = read_token_answer(answer.value());
  if (!tokens) return fail(std::move(tokens).error());

  // The answer's refresh token replaces the one just sent, so the next refresh uses the new one.
  session.store_refresh_token(tokens->refresh_token);
  d.email = tokens->user.email;
  d.user_id = tokens->user.id;
  d.access_token = tokens->access_token;
  return tokens->access_token;
}

Result<HttpAnswer, CloudError> send_authenticated(Cloud& cloud, const HttpRequest& request) {
  Session& session = cloud.session();
  std::optional<std::string> token = session.access_token();
  if (!token) {
    auto fresh = session.refresh(cloud, std::nullopt);
    if (!fresh) return fail(std::move(fresh).error());
    token = std::move(fresh).value();
  }

  auto send_with = [&](const std::string& bearer) {
    HttpRequest r = request;  // the body is shared, not copied
    with_bearer(r, bearer);
    r.drop_body_of_status = 401;  // a refused answer is never read
    return cloud.send(r);
  };

  auto first = send_with(*token);
  if (!first) return fail(CloudError::from_transport(first.error()));
  if (first->status != 401) return std::move(first).value();

  // Passing the refused token keeps refresh from handing the same one back, yet lets it return one
  // that another caller has cached since.
  auto second_token = session.refresh(cloud, token);
  if (!second_token) return fail(std::move(second_token).error());
  auto second = send_with(second_token.value());
  if (!second) return fail(CloudError::from_transport(second.error()));
  if (second->status == 401) return fail(CloudError::make(std::string(codes::SIGNED_OUT)));
  return std::move(second).value();
}

}  // namespace fc::cloud
