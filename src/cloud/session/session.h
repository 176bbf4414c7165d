// The cloud session: the installation id it belongs to, the cached access
// token, the user, and the refresh token, which lives in the Keychain item
// (service KEYCHAIN_SERVICE, account = installation id) and in memory only
// while the Keychain could not store it.
//
// One lock guards it all. It is held briefly by most callers, and through a
// whole refresh (Keychain read, the exchange with the service, Keychain
// write), so concurrent refreshes run one after another and a later one
// finds the token the earlier one got.
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "base/identity.h"
#include "base/result.h"
#include "cloud/cloud_error.h"
#include "cloud/http_client.h"
#include "platform/secret_store.h"

namespace fc::cloud {

class Cloud;

inline constexpr std::string_view KEYCHAIN_SERVICE = "app.qelmor.feltcompass.cloud";
static_assert(KEYCHAIN_SERVICE.starts_with(kBundleIdentifier) &&
                  KEYCHAIN_SERVICE.substr(kBundleIdentifier.size()) == ".cloud",
              "the Keychain service is the bundle identifier + \".cloud\"");
inline constexpr std::string_view LEGACY_KEYCHAIN_SERVICE = "com.vemba.feltcompass.cloud";

struct SessionData {
  std::optional<std::string> installation_id;
  std::optional<std::string> access_token;
  // Only while the Keychain failed to store it (or no id was known).
  std::optional<std::string> refresh_token;
  std::optional<std::string> email;
  std::optional<std::string> user_id;
  // False after the Keychain failed to read or write the item, true after
  // it stored it.
  bool keychain_ok = true;
};

class Session {
 public:
  explicit Session(std::shared_ptr<platform::SecretStore> keychain);

  // The session with its lock held, and the Keychain operations that need it.
  class Locked {
   public:
    SessionData& data() { return *data_; }

    // The memory copy, else the Keychain item of the installation id, else
    // the older service's item, which is then moved to the current service.
    // A Keychain that fails (other than a missing item) sets keychain_ok
    // false and gives none.
    std::optional<std::string> load_refresh_token();
    // Writes the item of the installation id; keeps the token in memory when
    // that fails or no id is known.
    void store_refresh_token(const std::string& token);
    // Deletes the current item (errors ignored) and forgets tokens and user.
    void clear_refresh_token();

   private:
    friend class Session;
    explicit Locked(Session& session);
    std::unique_lock<std::mutex> lock_;
    SessionData* data_;
    platform::SecretStore* keychain_;
  };

  Locked lock();

  // "BAD_INSTALLATION" for an id that breaks the rule (before the lock);
  // another id than the stored one makes the session forget tokens and user.
  Result<void, CloudError> set_installation(std::string_view installation_id);
  // A copy of the cached access token.
  std::optional<std::string> access_token();
  // A usable access token: the cached one when it is not `stale`, else one
  // got from POST /v1/auth/refresh with the stored refresh token. The lock
  // is held throughout. A refresh token refused with 401 signs the user out
  // ("SIGNED_OUT"); other failures leave the session as it was.
  Result<std::string, CloudError> refresh(const Cloud& cloud, const std::optional<std::string>& stale);

 private:
  std::mutex mutex_;
  SessionData data_;
  std::shared_ptr<platform::SecretStore> keychain_;
};

// The authenticated request rule: the cached access token (or one got by a
// refresh) as the bearer; after a 401, one refresh and one re-send of the
// same request; a second 401 is "SIGNED_OUT". A failed send is "OFFLINE" or
// "TIMEOUT" and is never repeated. The answer of any other status is handed
// back unread.
Result<HttpAnswer, CloudError> send_authenticated(Cloud& cloud, const HttpRequest& request);

}  // namespace fc::cloud
