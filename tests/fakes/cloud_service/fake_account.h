// The stateful side of the fake cloud service: the sign-in (start page that
// sends the browser back to the loopback callback, PKCE-checked code
// exchange), rotating refresh tokens, bearer checks, and small in-memory
// backups and notes requests. Installs its routes on a FakeCloud; scripted
// replies of the FakeCloud still come first.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "cloud_service/fake_cloud.h"

namespace fc::fakes {

class FakeAccountService {
 public:
  struct User {
    std::string id = "user-7";
    std::string email = "ada@example.com";
  };

  explicit FakeAccountService(FakeCloud& cloud) : FakeAccountService(cloud, User()) {}
  FakeAccountService(FakeCloud& cloud, User user);

  // A refresh token for `installation_id`, as if the user had signed in
  // before (to seed a Keychain).
  std::string grant_refresh_token(const std::string& installation_id);
  // Every access token issued so far is refused from now on.
  void revoke_access_tokens();
  // Every refresh token issued so far is refused from now on.
  void revoke_refresh_tokens();
  bool refresh_token_valid(const std::string& token) const;

  // Refused bearers wait until `n` requests are refused together (or a
  // minute passes, so that a broken test ends), so tests can make commands
  // overlap.
  void gather_refusals(int n);

  int refresh_exchanges() const;  // POST /v1/auth/refresh, any outcome
  int token_exchanges() const;    // POST /v1/auth/token, any outcome
  std::vector<std::string> uploaded_batches() const;
  // Notes request ids the service knows.
  std::vector<std::string> notes_requests() const;

 private:
  struct Grant {
    std::string challenge;
    std::string installation_id;
  };

  Reply refused();
  bool authorized(const RecordedRequest& r);
  nlohmann::json issue_tokens_locked(const std::string& installation_id);

  FakeCloud& cloud_;
  User user_;
  mutable std::mutex mutex_;
  std::condition_variable refusals_cv_;
  int gather_ = 0;
  int waiting_refusals_ = 0;
  std::uint64_t next_ = 0;
  std::map<std::string, Grant> codes_;
  std::set<std::string> access_tokens_;
  std::map<std::string, std::string> refresh_tokens_;  // token -> installation id
  int refresh_exchanges_ = 0;
  int token_exchanges_ = 0;
  std::vector<std::string> batches_;
  std::vector<std::string> notes_requests_;
};

// Base64url (no padding) of the SHA-256 of `text`.
std::string s256(const std::string& text);

}  // namespace fc::fakes
