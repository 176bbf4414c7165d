/*
 * Answers sign-in, backup and notes requests from state held in memory, so that tests can drive a
 * client through whole exchanges. The constructor registers one handler per route; the longer ones
 * pass on to private methods, and the public methods let a test seed, change or inspect the same
 * state. That state is guarded by one non-recursive mutex, so the bearer check, which locks it
 * too, has to finish before a handler takes the lock. Signing in turns a code into an access and a
 * refresh token, and the access token then opens the backup and notes routes. Helpers whose names
 * end in "_locked" expect the caller to hold the mutex.
 */
#include "cloud_service/fake_account.h"
#include "cloud_service/form_decode.h"
#include "cloud_service/gzip_fixtures.h"

#include <openssl/sha.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <ctime>

namespace fc::fakes {
namespace {

// Empty pieces are skipped, a piece without "=" gets an empty value, and the first of several
// equal names wins because emplace does not overwrite. So "a=1&&b&a=2" gives a="1" and b="".
std::map<std::string, std::string> parse_query(std::string_view q) {
  std::map<std::string, std::string> out;
  while (!q.empty()) {
    const auto amp = q.find('&');
    const std::string_view piece = q.substr(0, amp);
    q = amp == std::string_view::npos ? std::string_view() : q.substr(amp + 1);
    if (piece.empty()) continue;
    const auto eq = piece.find('=');
    out.emplace(form_decode(piece.substr(0, eq)),
                eq == std::string_view::npos ? std::string() : form_decode(piece.substr(eq + 1)));
  }
  return out;
}

// Percent-encodes everything but letters, digits and "-_.~". The sign-in codes end in "+/=", so
// "code-1+/=" becomes "code-1%2B%2F%3D" and shows whether the client decodes its callback query
// properly.
std::string url_encode(std::string_view s) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (const char ch : s) {
    const auto c = static_cast<unsigned char>(ch);
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
      out += ch;
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

// Inflated sizes the fake accepts; the client's own limits are lower.
constexpr std::size_t BATCH_INFLATE_MAX = 256u << 20;
constexpr std::size_t NOTES_INFLATE_MAX = 256u << 20;

// "2026-01-31T12:00:00Z"
std::string now_text() {
  const std::time_t t = std::time(nullptr);
  std::tm tm{};
  ::gmtime_r(&t, &tm);
  // The text takes 20 characters and a terminator, so it fits.
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &tm);
  return text;
}

// 36 characters, hexadecimal digits and exactly four "-".
bool is_request_id(const std::string& id) {
  if (id.size() != 36) return false;
  int dashes = 0;
  for (const char ch : id) {
    if (ch == '-') {
      ++dashes;
    } else if (!std::isxdigit(static_cast<unsigned char>(ch))) {
      return false;
    }
  }
  return dashes == 4;
}

// Malformed JSON does not throw: it gives a discarded value, which is not an object, so string_at
// then returns an empty string for every name.
nlohmann::json body_json(const RecordedRequest& r) { return nlohmann::json::parse(r.body, nullptr, false); }

// A missing name, a value of another type and a non-object all give an empty string, so callers
// treat them alike. The contains check has to come first, since operator[] on a const object must
// not be used with a missing key.
std::string string_at(const nlohmann::json& j, const char* name) {
  if (!j.is_object() || !j.contains(name) || !j[name].is_string()) return {};
  return j[name].get<std::string>();
}

}  // namespace

// Collects the digest bytes in acc and takes six bits at a time from the top. The 256 bits give 42
// full characters with 4 bits left over, which are shifted up by 2 for the last one, so the result
// has 43 characters. Older bits that stay in acc do no harm, as each lookup is masked with 63.
std::string s256(const std::string& text) {
  unsigned char digest[SHA256_DIGEST_LENGTH];
  SHA256(reinterpret_cast<const unsigned char*>(text.data()), text.size(), digest);
  static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
  std::string out;
  std::uint32_t acc = 0;
  int bits = 0;
  for (unsigned char b : digest) {
    acc = (acc << 8) | b;
    bits += 8;
    while (bits >= 6) {
      out += kAlphabet[(acc >> (bits - 6)) & 63];
      bits -= 6;
    }
  }
  if (bits > 0) out += kAlphabet[(acc << (6 - bits)) & 63];
  return out;
}

// The handlers capture this, so the service must stay alive for as long as the cloud can still
// call them.
FakeAccountService::FakeAccountService(FakeCloud& cloud, User user) : cloud_(cloud), user_(std::move(user)) {
  const nlohmann::json user_json{{"email", user_.email}, {"id", user_.id}};

  cloud_.route("GET", "/v1/auth/start", [this](const RecordedRequest& r) {
    // Without a query only the page is served and no code is created.
    if (r.query.empty()) return Reply::raw(200, "<!doctype html><title>Sign in</title>", "text/html; charset=utf-8");
    auto q = parse_query(r.query);
    std::lock_guard lock(mutex_);
    const std::string code = "code-" + std::to_string(++next_) + "+/=";
    // A parameter that is missing from the query is stored as an empty string. A grant with an
    // empty challenge can never be exchanged, because s256 does not return an empty text.
    codes_[code] = Grant{q["challenge"], q["installation_id"]};
    return Reply::redirect(
        302, "http://127.0.0.1:" + q["port"] + "/cb?code=" + url_encode(code) + "&state=" + url_encode(q["state"]));
  });

  cloud_.route("POST", "/v1/auth/token", [this](const RecordedRequest& r) {
    const auto body = body_json(r);
    std::lock_guard lock(mutex_);
    // Counted before any check, so failed exchanges are included.
    ++token_exchanges_;
    auto it = codes_.find(string_at(body, "code"));
    if (it == codes_.end()) return Reply::error(400, "INVALID_GRANT", false);
    // Copied because the erase destroys the map entry. The code is used up even if the
    // installation or the verifier turns out wrong below, so a second try with the right verifier
    // fails as well.
    const Grant grant = it->second;
    codes_.erase(it);  // a code works once
    if (grant.installation_id != string_at(body, "installation_id") ||
        grant.challenge != s256(string_at(body, "verifier"))) {
      return Reply::error(400, "INVALID_GRANT", false);
    }
    return Reply::data(issue_tokens_locked(grant.installation_id));
  });

  cloud_.route("POST", "/v1/auth/refresh", [this](const RecordedRequest& r) {
    const auto body = body_json(r);
    std::lock_guard lock(mutex_);
    ++refresh_exchanges_;
    auto it = refresh_tokens_.find(string_at(body, "refresh_token"));
    // A token presented with the wrong installation id is refused but stays in the map, so its
    // proper owner can still use it.
    if (it == refresh_tokens_.end() || it->second != string_at(body, "installation_id")) {
      return Reply::error(401, "INVALID_REFRESH_TOKEN", false);
    }
    // Copied before the erase, which would leave the iterator dangling.
    const std::string installation = it->second;
    refresh_tokens_.erase(it);  // rotated
    return Reply::data(issue_tokens_locked(installation));
  });

  cloud_.route("POST", "/v1/auth/logout", [this](const RecordedRequest& r) {
    if (!authorized(r)) return refused();
    const auto body = body_json(r);
    std::lock_guard lock(mutex_);
    // Erasing a token that is unknown or missing from the body does nothing, and the answer is the
    // same. Access tokens are not touched here.
    refresh_tokens_.erase(string_at(body, "refresh_token"));
    return Reply::data(nullptr);
  });

  // user_json is captured by value, since it is a local of the constructor and is gone by the time
  // a request arrives.
  cloud_.route("GET", "/v1/me", [this, user_json](const RecordedRequest& r) {
    if (!authorized(r)) return refused();
    return Reply::data({{"plan", "free"}, {"user", user_json}});
  });

  cloud_.route("POST", "/v1/backup/batches", [this](const RecordedRequest& r) {
    if (!authorized(r)) return refused();
    if (r.header("Content-Type") != "application/gzip") return Reply::error(415, "UNSUPPORTED_MEDIA_TYPE", false);
    return store_batch(r);
  });

  // "total_bytes" sums the sizes of the uploaded bodies as received, that is compressed, and not
  // the size of the hands themselves.
  cloud_.route("GET", "/v1/backup/manifest", [this](const RecordedRequest& r) {
    if (!authorized(r)) return refused();
    std::lock_guard lock(mutex_);
    nlohmann::json accounts = nlohmann::json::array();
    std::uint64_t total = 0;
    for (const auto& [key, account] : backup_) {
      accounts.push_back({{"account_key", key},
                          {"bytes", account.bytes},
                          {"hands", account.hands.size()},
                          {"updated_at", account.updated_at}});
      total += account.bytes;
    }
    return Reply::data({{"accounts", accounts},
                        {"batches", batch_records_.size()},
                        {"quota_bytes", FAKE_QUOTA_BYTES},
                        {"total_bytes", total}});
  });

  cloud_.route("GET", "/v1/backup/hands", [this](const RecordedRequest& r) {
    if (!authorized(r)) return refused();
    return backup_page(r);
  });

  cloud_.route("DELETE", "/v1/backup", [this](const RecordedRequest& r) {
    if (!authorized(r)) return refused();
    if (string_at(body_json(r), "confirm") != "DELETE") return Reply::error(400, "CONFIRMATION_REQUIRED", false);
    std::lock_guard lock(mutex_);
    // Both counts are taken before the maps are cleared. "deleted" is the number of batches, not
    // of hands. The raw bodies in batches_ are kept, so uploaded_batches still returns them after
    // a deletion.
    std::size_t hands = 0;
    for (const auto& [key, account] : backup_) hands += account.hands.size();
    const std::size_t batches = batch_records_.size();
    backup_.clear();
    batch_records_.clear();
    return Reply::data({{"deleted", batches}, {"deleted_hands", hands}});
  });

  cloud_.route("POST", "/v1/notes/requests", [this](const RecordedRequest& r) {
    if (!authorized(r)) return refused();
    if (r.header("Content-Type") != "application/gzip") return Reply::error(415, "UNSUPPORTED_MEDIA_TYPE", false);
    return submit_notes_request(r);
  });

  cloud_.route("GET", "/v1/notes/requests", [this](const RecordedRequest& r) {
    if (!authorized(r)) return refused();
    std::lock_guard lock(mutex_);
    nlohmann::json list = nlohmann::json::array();
    // Newest first, as a person reading the list expects.
    for (auto it = notes_requests_.rbegin(); it != notes_requests_.rend(); ++it) list.push_back(listed(*it));
    return Reply::data({{"requests", list}});
  });

  const std::string prefix = "/v1/notes/requests/";
  cloud_.route_prefix("GET", prefix, [this, prefix](const RecordedRequest& r) {
    if (!authorized(r)) return refused();
    // The rest must be an id followed by exactly "/notes". "abc/notes" gives the id "abc", while
    // "abc" and "abc/x/notes" both end in 404, because the split is at the first slash.
    const std::string rest = r.path.substr(prefix.size());
    const auto slash = rest.find('/');
    if (slash == std::string::npos || rest.substr(slash) != "/notes") {
      return Reply::error(404, "NOT_FOUND", false);
    }
    return notes_of(rest.substr(0, slash), parse_query(r.query)["spot_tips"] == "1");
  });

  cloud_.route_prefix("DELETE", prefix, [this, prefix](const RecordedRequest& r) {
    if (!authorized(r)) return refused();
    const std::string id = r.path.substr(prefix.size());
    std::lock_guard lock(mutex_);
    // The pointer leads into notes_requests_, so it is good only while the lock is held: a new
    // request may make the vector reallocate.
    NotesRequest* request = find_request_locked(id);
    if (request == nullptr) return Reply::error(404, "REQUEST_NOT_FOUND", false);
    // Only a request nobody has started writing can be withdrawn.
    if (request->status != "queued") return Reply::error(409, "NOT_CANCELLABLE", false);
    request->status = "cancelled";
    // The opponents carry a status of their own, which is listed next to the request's, so both
    // have to change together.
    for (auto& o : request->opponents) o.status = "cancelled";
    request->updated_at = now_text();
    return Reply::data({{"cancelled", true}, {"request_id", id}});
  });
}

Reply FakeAccountService::store_batch(const RecordedRequest& r) {
  // A batch that is not the worker's gzip JSON is kept as bytes alone.
  const auto text = gz::gunzip(r.body, BATCH_INFLATE_MAX);
  // Text that cannot be inflated gives a null value and text that cannot be parsed gives a
  // discarded one. Neither is an object, so hands stays null below and the upload is recorded
  // without touching any account.
  const auto batch = text ? nlohmann::json::parse(*text, nullptr, false) : nlohmann::json();
  const std::string account_key = string_at(batch, "account_key");
  const nlohmann::json* hands =
      batch.is_object() && batch.contains("hands") && batch["hands"].is_array() ? &batch["hands"] : nullptr;
  // Refused before anything is stored, so such a body does not appear in uploaded_batches either.
  if (hands != nullptr && account_key.empty()) return Reply::error(400, "BAD_BATCH", false);

  std::lock_guard lock(mutex_);
  batches_.push_back(r.body);
  nlohmann::json results = nlohmann::json::array();
  nlohmann::json account = nullptr;
  if (hands != nullptr) {
    // The first batch for a key creates its account, even if its list of hands is empty.
    BackupAccount& stored = backup_[account_key];
    for (const auto& hand : *hands) {
      const std::string id = string_at(hand, "hand_id");
      // A hand without an id still gets an entry, so the results line up one to one with the hands
      // sent.
      if (id.empty()) {
        results.push_back({{"hand_id", nullptr}, {"status", "rejected"}});
        continue;
      }
      // The set decides whether a hand is new, across earlier batches and within this one. For a
      // new account, hands h1, h1 and one without an id give "stored", "duplicate" and "rejected",
      // and the account then holds 1 hand.
      const bool fresh = stored.hand_ids.insert(id).second;
      if (fresh) stored.hands.push_back(hand);
      results.push_back({{"hand_id", id}, {"status", fresh ? "stored" : "duplicate"}});
    }
    // The whole body is counted, even when every hand in it was a duplicate.
    stored.bytes += r.body.size();
    stored.updated_at = now_text();
    account = {{"account_key", account_key}, {"hands", stored.hands.size()}};
  }
  // The hand count here is the number sent, with duplicates and rejected ones included.
  // batch_records_ is emptied by a deletion while batches_ is not: after two uploads, a deletion
  // and a third upload, the reply says batch 3 and the manifest lists 1.
  batch_records_.push_back(
      BatchRecord{string_at(batch, "batch_id"), account_key, hands != nullptr ? hands->size() : 0, r.body.size()});
  return Reply::data(
      {{"account", account}, {"batch", batches_.size()}, {"bytes", r.body.size()}, {"results", results}});
}

// Serves page_hands_ hands from the cursor's offset. With 1200 hands and pages of 500, the first
// page returns the cursor "500", the second "1000", and the third holds 200 hands and a null
// cursor. An unknown account, or a cursor past the end, gives an empty page with a null cursor
// rather than an error.
Reply FakeAccountService::backup_page(const RecordedRequest& r) {
  auto q = parse_query(r.query);
  const std::string& key = q["account_key"];
  std::size_t offset = 0;
  if (const auto it = q.find("cursor"); it != q.end()) {
    // Cursors are the service's own: the offset of the page's first hand.
    const std::string& c = it->second;
    // The whole text has to be a number: "12x" stops early, and "-1" or an empty cursor does not
    // parse, so all of them get 400.
    const auto [end, ec] = std::from_chars(c.data(), c.data() + c.size(), offset);
    if (ec != std::errc() || end != c.data() + c.size()) return Reply::error(400, "BAD_CURSOR", false);
  }
  std::lock_guard lock(mutex_);
  nlohmann::json hands = nlohmann::json::array();
  nlohmann::json next = nullptr;
  if (const auto it = backup_.find(key); it != backup_.end()) {
    const auto& all = it->second.hands;
    const std::size_t end = std::min(all.size(), offset + page_hands_);
    for (std::size_t i = offset; i < end; ++i) hands.push_back(all[i]);
    if (end < all.size()) next = std::to_string(end);
  }
  // Pages come compressed, as a service sends large answers.
  const nlohmann::json page{{"data", {{"account_key", key}, {"hands", hands}, {"next_cursor", next}}}};
  // The body itself is gzip data, so a client has to inflate it before it can parse the page.
  return Reply::raw(200, gz::gzip(page.dump()), "application/gzip");
}

Reply FakeAccountService::submit_notes_request(const RecordedRequest& r) {
  const auto text = gz::gunzip(r.body, NOTES_INFLATE_MAX);
  // A body that is not the worker's gzip JSON makes a request without opponents.
  const auto body = text ? nlohmann::json::parse(*text, nullptr, false) : nlohmann::json();
  NotesRequest request;
  if (body.is_object() && body.contains("opponents") && body["opponents"].is_array()) {
    for (const auto& o : body["opponents"]) {
      Opponent opponent{string_at(o, "nickname"), string_at(o, "brand")};
      // One bad opponent refuses the whole request. Nothing has been stored yet, as the request is
      // built in a local before the lock is taken.
      if (opponent.nickname.empty() || opponent.brand.empty()) return Reply::error(400, "BAD_OPPONENT", false);
      // Here o is known to be an object, since for anything else string_at would have returned an
      // empty nickname above. Only the number of hands is kept.
      if (o.contains("hands") && o["hands"].is_array()) opponent.hands = o["hands"].size();
      request.opponents.push_back(std::move(opponent));
    }
  }
  std::lock_guard lock(mutex_);
  const std::string wanted = string_at(body, "request_id");
  // The answer carries the stored status, which may already be "done" or "cancelled", and the
  // opponents sent this time are dropped.
  if (!wanted.empty() && find_request_locked(wanted) != nullptr) {
    // The same request sent again (a retry): it is not queued twice.
    return Reply::data({{"request_id", wanted}, {"status", find_request_locked(wanted)->status}});
  }
  if (is_request_id(wanted)) {
    request.id = wanted;
  } else {
    // 36 characters and the terminator. For n = 1 the id is
    // "00000001-0000-4000-8000-000000000001", which is_request_id would accept too. The counter is
    // shared with codes and tokens, so these ids need not be consecutive.
    char id[37];
    const auto n = static_cast<unsigned long long>(++next_);
    std::snprintf(id, sizeof id, "%08llx-0000-4000-8000-%012llx", n, n);
    request.id = id;
  }
  request.created_at = request.updated_at = now_text();
  // Appending keeps the vector oldest first, which the list route relies on when it walks it
  // backwards.
  notes_requests_.push_back(request);
  return Reply::data({{"opponents", request.opponents.size()}, {"request_id", request.id}, {"status", "queued"}});
}

// Opponents that are not "done" are left out, so a request that is still queued, or was cancelled,
// answers with an empty list and not an error.
Reply FakeAccountService::notes_of(const std::string& id, bool spot_tips) {
  std::lock_guard lock(mutex_);
  const NotesRequest* request = find_request_locked(id);
  if (request == nullptr) return Reply::error(404, "REQUEST_NOT_FOUND", false);
  nlohmann::json notes = nlohmann::json::array();
  for (const auto& o : request->opponents) {
    if (o.status != "done") continue;
    // A labelled short note ("REG (n42) · ...") with a longer text, as the notes pages show them.
    const std::string tells = "Calls wide, folds to 3-bets.";
    // An opponent sent with 120 hands gets the prefix "REG (n120) · " and a "note_hands" of 120.
    // With no hands, both the prefix and that field are absent, so clients see either form.
    nlohmann::json note{{"brand", o.brand},
                        {"label", "reg"},
                        {"nickname", o.nickname},
                        {"note", "Plays many hands and calls often; gives up to a 3-bet."},
                        {"short", o.hands > 0 ? "REG (n" + std::to_string(o.hands) + ") · " + tells : tells},
                        {"written_at", request->updated_at}};
    if (o.hands > 0) note["note_hands"] = o.hands;
    if (spot_tips) note["spot_tips"] = nlohmann::json::array({"Steal wider from the button against this player."});
    notes.push_back(std::move(note));
  }
  return Reply::data({{"notes", notes}, {"request_id", id}});
}

// Takes no lock of its own, so callers must hold the mutex. The list route and state() share it,
// which keeps the records a test compares in the same shape as those the client receives.
nlohmann::json FakeAccountService::listed(const NotesRequest& request) {
  nlohmann::json opponents = nlohmann::json::array();
  for (const auto& o : request.opponents) {
    opponents.push_back({{"brand", o.brand}, {"nickname", o.nickname}, {"status", o.status}});
  }
  return {{"created_at", request.created_at}, {"opponents", opponents},   {"reason", nullptr},
          {"request_id", request.id},         {"status", request.status}, {"updated_at", request.updated_at}};
}

// Returns null for an unknown id. The pointer is valid only until the lock is released or a
// request is appended.
FakeAccountService::NotesRequest* FakeAccountService::find_request_locked(const std::string& id) {
  for (auto& request : notes_requests_) {
    if (request.id == id) return &request;
  }
  return nullptr;
}

int FakeAccountService::complete_notes_requests(const std::string& request_id) {
  std::lock_guard lock(mutex_);
  int completed = 0;
  for (auto& request : notes_requests_) {
    if (!request_id.empty() && request.id != request_id) continue;
    // Cancelled and finished requests are left alone and not counted, so naming a cancelled one
    // returns 0.
    if (request.status != "queued" && request.status != "in_progress") continue;
    request.status = "done";
    for (auto& o : request.opponents) o.status = "done";
    request.updated_at = now_text();
    ++completed;
  }
  return completed;
}

void FakeAccountService::set_backup_page_hands(std::size_t n) {
  std::lock_guard lock(mutex_);
  // With a page size of 0, backup_page would return the cursor it was given and a client following
  // cursors would never finish.
  page_hands_ = std::max<std::size_t>(n, 1);
}

void FakeAccountService::seed_backup(const std::map<std::string, std::size_t>& hands) {
  std::lock_guard lock(mutex_);
  // Batch records go along with the accounts, but the raw bodies in batches_ stay. Seeded accounts
  // report 0 bytes, as no upload brought them.
  backup_.clear();
  batch_records_.clear();
  for (const auto& [key, count] : hands) {
    BackupAccount& account = backup_[key];
    for (std::size_t i = 0; i < count; ++i) {
      std::string id = key + "-" + std::to_string(i);
      // The set gets its copy before the id is moved into the hand. Filling it means that a later
      // upload of "<key>-0" is answered as a duplicate.
      account.hand_ids.insert(id);
      account.hands.push_back({{"hand_id", std::move(id)}});
    }
    account.updated_at = now_text();
  }
}

nlohmann::json FakeAccountService::state() const {
  std::lock_guard lock(mutex_);
  nlohmann::json backup = nlohmann::json::object();
  for (const auto& [key, account] : backup_) backup[key] = account.hands.size();
  nlohmann::json batches = nlohmann::json::array();
  for (const auto& b : batch_records_) {
    batches.push_back(
        {{"account_key", b.account_key}, {"batch_id", b.batch_id}, {"bytes", b.bytes}, {"hands", b.hands}});
  }
  nlohmann::json notes = nlohmann::json::array();
  for (const auto& request : notes_requests_) notes.push_back(listed(request));
  return {{"backup", backup}, {"batches", batches}, {"notes_requests", notes}, {"signed_in", refresh_tokens_.size()}};
}

// Each token takes the next value of the shared counter, so none repeats. On a new service the
// first sign-in gives code-1, access-2 and refresh-3, and a refresh then gives access-4 and
// refresh-5. Earlier access tokens stay accepted until revoke_access_tokens is called.
nlohmann::json FakeAccountService::issue_tokens_locked(const std::string& installation_id) {
  const std::string access = "access-" + std::to_string(++next_);
  const std::string refresh = "refresh-" + std::to_string(++next_);
  access_tokens_.insert(access);
  refresh_tokens_[refresh] = installation_id;
  return {{"access_token", access}, {"refresh_token", refresh}, {"user", {{"email", user_.email}, {"id", user_.id}}}};
}

// No access token is issued, so a client seeded with this one has to go through the refresh route
// first.
std::string FakeAccountService::grant_refresh_token(const std::string& installation_id) {
  std::lock_guard lock(mutex_);
  const std::string refresh = "refresh-" + std::to_string(++next_);
  refresh_tokens_[refresh] = installation_id;
  return refresh;
}

// Refresh tokens are kept, so a client can recover from the 401 by refreshing.
void FakeAccountService::revoke_access_tokens() {
  std::lock_guard lock(mutex_);
  access_tokens_.clear();
}

void FakeAccountService::revoke_refresh_tokens() {
  std::lock_guard lock(mutex_);
  refresh_tokens_.clear();
}

bool FakeAccountService::refresh_token_valid(const std::string& token) const {
  std::lock_guard lock(mutex_);
  return refresh_tokens_.count(token) != 0;
}

// Call it before the requests that should overlap: it restarts the count of refusals but does not
// wake those already waiting.
void FakeAccountService::gather_refusals(int n) {
  std::lock_guard lock(mutex_);
  gather_ = n;
  waiting_refusals_ = 0;
}

// Takes and releases the mutex itself, so calling it with the lock held would deadlock. The scheme
// must be written exactly "Bearer " and the token starts at index 7.
bool FakeAccountService::authorized(const RecordedRequest& r) {
  const auto auth = r.header("Authorization");
  std::lock_guard lock(mutex_);
  return auth && auth->rfind("Bearer ", 0) == 0 && access_tokens_.count(auth->substr(7)) != 0;
}

Reply FakeAccountService::refused() {
  std::unique_lock lock(mutex_);
  if (gather_ > 0) {
    ++waiting_refusals_;
    refusals_cv_.notify_all();
    // The wait gives up the mutex, so other requests can come in and raise the count. With n = 2
    // the first refusal sleeps here and the second brings the count to 2 and releases both. The
    // count is not reset afterwards, so later refusals pass straight through until gather_refusals
    // is called again.
    refusals_cv_.wait_for(lock, std::chrono::seconds(60), [&] { return waiting_refusals_ >= gather_; });
  }
  return Reply::error(401, "UNAUTHORIZED", false);
}

int FakeAccountService::refresh_exchanges() const {
  std::lock_guard lock(mutex_);
  return refresh_exchanges_;
}

int FakeAccountService::token_exchanges() const {
  std::lock_guard lock(mutex_);
  return token_exchanges_;
}

// Returns a copy, which a test can read without the lock while uploads go on.
std::vector<std::string> FakeAccountService::uploaded_batches() const {
  std::lock_guard lock(mutex_);
  return batches_;
}

std::vector<std::string> FakeAccountService::notes_requests() const {
  std::lock_guard lock(mutex_);
  std::vector<std::string> ids;
  for (const auto& request : notes_requests_) ids.push_back(request.id);
  return ids;
}

}  // namespace fc::fakes
