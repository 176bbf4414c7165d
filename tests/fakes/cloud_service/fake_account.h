// The stateful side of the fake cloud service: the sign-in (start page that
// sends the browser back to the loopback callback, PKCE-checked code
// exchange), rotating refresh tokens, bearer checks, backups kept in memory
// per account (batches in, manifest, pages of hands out, deletion) and AI
// notes requests that stay open until the test completes them. Installs its
// routes on a FakeCloud; scripted replies of the FakeCloud still come first.
//
// Backup batches and notes requests are gzip JSON as the worker prepares
// them: a batch {batch_id, account_key, hands: [{hand_id, ...}]}, a notes
// request {request_id, opponents: [{nickname, brand, ...}]}. A notes request
// keeps the worker's request id when it is a valid one the service does not
// know yet; anything else gets an id of the service's own.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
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
  // The bodies of the batches received, in order.
  std::vector<std::string> uploaded_batches() const;
  // Notes request ids the service knows, oldest first.
  std::vector<std::string> notes_requests() const;

  // Hands per page of GET /v1/backup/hands (at least 1).
  void set_backup_page_hands(std::size_t n);
  // Replaces the backup with made-up hands: `hands` of them for each account
  // key, with hand ids "<key>-<n>" (a large backup without uploading it).
  void seed_backup(const std::map<std::string, std::size_t>& hands);
  // Every open notes request (or only `request_id`) is written: it and its
  // opponents become "done". The number of requests completed.
  int complete_notes_requests(const std::string& request_id = {});
  // What the service holds, for tests to compare with what was prepared:
  // {"backup": {account_key: hands}, "batches": [{account_key, batch_id,
  //  bytes, hands}], "notes_requests": [the listed records], "signed_in":
  //  number of live refresh tokens}.
  nlohmann::json state() const;

 private:
  struct Grant {
    std::string challenge;
    std::string installation_id;
  };

  struct BackupAccount {
    std::vector<nlohmann::json> hands;  // in the order received
    std::set<std::string> hand_ids;
    std::uint64_t bytes = 0;  // of the batches that brought them
    std::string updated_at;
  };
  struct BatchRecord {
    std::string batch_id;
    std::string account_key;
    std::size_t hands = 0;
    std::size_t bytes = 0;
  };
  struct Opponent {
    std::string nickname;
    std::string brand;
    std::size_t hands = 0;
    std::string status = "queued";
  };
  struct NotesRequest {
    std::string id;
    std::string status = "queued";
    std::vector<Opponent> opponents;
    std::string created_at;
    std::string updated_at;
  };

  Reply refused();
  bool authorized(const RecordedRequest& r);
  nlohmann::json issue_tokens_locked(const std::string& installation_id);
  Reply store_batch(const RecordedRequest& r);
  Reply backup_page(const RecordedRequest& r);
  Reply submit_notes_request(const RecordedRequest& r);
  Reply notes_of(const std::string& id, bool spot_tips);
  static nlohmann::json listed(const NotesRequest& request);
  NotesRequest* find_request_locked(const std::string& id);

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
  std::vector<BatchRecord> batch_records_;
  std::map<std::string, BackupAccount> backup_;  // by account key
  std::size_t page_hands_ = 500;
  std::vector<NotesRequest> notes_requests_;  // oldest first
};

// Base64url (no padding) of the SHA-256 of `text`.
std::string s256(const std::string& text);

// The backup quota the fake reports (2 GiB).
inline constexpr std::uint64_t FAKE_QUOTA_BYTES = 2'147'483'648ULL;

}  // namespace fc::fakes
