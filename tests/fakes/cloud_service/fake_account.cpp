#include "cloud_service/fake_account.h"
#include "cloud_service/form_decode.h"

#include <openssl/sha.h>

#include <algorithm>
#include <cstdio>

namespace fc::fakes {
namespace {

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

nlohmann::json body_json(const RecordedRequest& r) { return nlohmann::json::parse(r.body, nullptr, false); }

std::string string_at(const nlohmann::json& j, const char* name) {
  if (!j.is_object() || !j.contains(name) || !j[name].is_string()) return {};
  return j[name].get<std::string>();
}

}  // namespace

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

FakeAccountService::FakeAccountService(FakeCloud& cloud, User user) : cloud_(cloud), user_(std::move(user)) {
  const nlohmann::json user_json{{"email", user_.email}, {"id", user_.id}};

  cloud_.route("GET", "/v1/auth/start", [this](const RecordedRequest& r) {
    if (r.query.empty()) return Reply::raw(200, "<!doctype html><title>Sign in</title>", "text/html; charset=utf-8");
    auto q = parse_query(r.query);
    std::lock_guard lock(mutex_);
    const std::string code = "code-" + std::to_string(++next_) + "+/=";
    codes_[code] = Grant{q["challenge"], q["installation_id"]};
    return Reply::redirect(
        302, "http://127.0.0.1:" + q["port"] + "/cb?code=" + url_encode(code) + "&state=" + url_encode(q["state"]));
  });

  cloud_.route("POST", "/v1/auth/token", [this](const RecordedRequest& r) {
    const auto body = body_json(r);
    std::lock_guard lock(mutex_);
    ++token_exchanges_;
    auto it = codes_.find(string_at(body, "code"));
    if (it == codes_.end()) return Reply::error(400, "INVALID_GRANT", false);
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
    if (it == refresh_tokens_.end() || it->second != string_at(body, "installation_id")) {
      return Reply::error(401, "INVALID_REFRESH_TOKEN", false);
    }
    const std::string installation = it->second;
    refresh_tokens_.erase(it);  // rotated
    return Reply::data(issue_tokens_locked(installation));
  });

  cloud_.route("POST", "/v1/auth/logout", [this](const RecordedRequest& r) {
    if (!authorized(r)) return refused();
    const auto body = body_json(r);
    std::lock_guard lock(mutex_);
    refresh_tokens_.erase(string_at(body, "refresh_token"));
    return Reply::data(nullptr);
  });

  cloud_.route("GET", "/v1/me", [this, user_json](const RecordedRequest& r) {
    if (!authorized(r)) return refused();
    return Reply::data({{"plan", "free"}, {"user", user_json}});
  });

  cloud_.route("POST", "/v1/backup/batches", [this](const RecordedRequest& r) {
    if (!authorized(r)) return refused();
    if (r.header("Content-Type") != "application/gzip") return Reply::error(415, "UNSUPPORTED_MEDIA_TYPE", false);
    std::lock_guard lock(mutex_);
    batches_.push_back(r.body);
    return Reply::data({{"batch", batches_.size()}, {"bytes", r.body.size()}});
  });

  cloud_.route("GET", "/v1/backup/manifest", [this](const RecordedRequest& r) {
    if (!authorized(r)) return refused();
    std::lock_guard lock(mutex_);
    return Reply::data({{"batches", batches_.size()}});
  });

  cloud_.route("GET", "/v1/backup/hands", [this](const RecordedRequest& r) {
    if (!authorized(r)) return refused();
    auto q = parse_query(r.query);
    nlohmann::json page{{"account_key", q["account_key"]}, {"hands", {"h1", "h2"}}};
    page["next_cursor"] = q.count("cursor") ? nlohmann::json(nullptr) : nlohmann::json("page-2");
    return Reply::data(page);
  });

  cloud_.route("DELETE", "/v1/backup", [this](const RecordedRequest& r) {
    if (!authorized(r)) return refused();
    if (string_at(body_json(r), "confirm") != "DELETE") return Reply::error(400, "CONFIRMATION_REQUIRED", false);
    std::lock_guard lock(mutex_);
    const std::size_t deleted = batches_.size();
    batches_.clear();
    return Reply::data({{"deleted", deleted}});
  });

  cloud_.route("POST", "/v1/notes/requests", [this](const RecordedRequest& r) {
    if (!authorized(r)) return refused();
    if (r.header("Content-Type") != "application/gzip") return Reply::error(415, "UNSUPPORTED_MEDIA_TYPE", false);
    std::lock_guard lock(mutex_);
    char id[37];
    const auto n = static_cast<unsigned long long>(++next_);
    std::snprintf(id, sizeof id, "%08llx-0000-4000-8000-%012llx", n, n);
    notes_requests_.push_back(id);
    return Reply::data({{"request_id", id}, {"status", "queued"}});
  });

  cloud_.route("GET", "/v1/notes/requests", [this](const RecordedRequest& r) {
    if (!authorized(r)) return refused();
    std::lock_guard lock(mutex_);
    nlohmann::json list = nlohmann::json::array();
    for (const auto& id : notes_requests_) list.push_back({{"id", id}, {"status", "done"}});
    return Reply::data({{"requests", list}});
  });

  const std::string prefix = "/v1/notes/requests/";
  cloud_.route_prefix("GET", prefix, [this, prefix](const RecordedRequest& r) {
    if (!authorized(r)) return refused();
    const std::string rest = r.path.substr(prefix.size());
    const auto slash = rest.find('/');
    const std::string id = rest.substr(0, slash);
    std::lock_guard lock(mutex_);
    if (slash == std::string::npos || rest.substr(slash) != "/notes" ||
        std::find(notes_requests_.begin(), notes_requests_.end(), id) == notes_requests_.end()) {
      return Reply::error(404, "REQUEST_NOT_FOUND", false);
    }
    return Reply::data(
        {{"notes", {{{"player", "p1"}, {"text", "folds a lot"}}, {{"player", "p2"}, {"text", "3-bets"}}}},
         {"request_id", id}});
  });

  cloud_.route_prefix("DELETE", prefix, [this, prefix](const RecordedRequest& r) {
    if (!authorized(r)) return refused();
    const std::string id = r.path.substr(prefix.size());
    std::lock_guard lock(mutex_);
    auto it = std::find(notes_requests_.begin(), notes_requests_.end(), id);
    if (it == notes_requests_.end()) return Reply::error(404, "REQUEST_NOT_FOUND", false);
    notes_requests_.erase(it);
    return Reply::data({{"cancelled", true}, {"request_id", id}});
  });
}

nlohmann::json FakeAccountService::issue_tokens_locked(const std::string& installation_id) {
  const std::string access = "access-" + std::to_string(++next_);
  const std::string refresh = "refresh-" + std::to_string(++next_);
  access_tokens_.insert(access);
  refresh_tokens_[refresh] = installation_id;
  return {{"access_token", access}, {"refresh_token", refresh}, {"user", {{"email", user_.email}, {"id", user_.id}}}};
}

std::string FakeAccountService::grant_refresh_token(const std::string& installation_id) {
  std::lock_guard lock(mutex_);
  const std::string refresh = "refresh-" + std::to_string(++next_);
  refresh_tokens_[refresh] = installation_id;
  return refresh;
}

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

void FakeAccountService::gather_refusals(int n) {
  std::lock_guard lock(mutex_);
  gather_ = n;
  waiting_refusals_ = 0;
}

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

std::vector<std::string> FakeAccountService::uploaded_batches() const {
  std::lock_guard lock(mutex_);
  return batches_;
}

std::vector<std::string> FakeAccountService::notes_requests() const {
  std::lock_guard lock(mutex_);
  return notes_requests_;
}

}  // namespace fc::fakes
