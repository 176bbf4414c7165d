// A Keychain in memory for tests: items by (service, account), failures
// injected per operation and service, and a count of every call.
#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>

#include "platform/secret_store.h"

namespace fc::fakes {

// One mutex guards all the state, so the code under test may call from several threads. The three
// overridden operations count the call and then check for an injected failure; put() and get() do
// neither, so a test can arrange and inspect items without changing what it measures.
class MemorySecretStore final : public platform::SecretStore {
 public:
  enum class Op { Read, Write, Remove };

  Result<std::optional<std::string>> read(std::string_view service, std::string_view account) override {
    std::lock_guard lock(mutex_);
    // Counted before the failure check, so refused calls show up in calls() too.
    ++calls_[{Op::Read, std::string(service)}];
    if (failing_.count({Op::Read, std::string(service)})) return fail("keychain locked");
    auto it = items_.find({std::string(service), std::string(account)});
    // A missing item is a success holding no value, which callers can tell apart from a keychain
    // that fails.
    if (it == items_.end()) return std::optional<std::string>();
    return std::optional<std::string>(it->second);
  }

  Status write(std::string_view service, std::string_view account, std::string_view secret) override {
    std::lock_guard lock(mutex_);
    ++calls_[{Op::Write, std::string(service)}];
    // Checked before the item is touched, so a refused write leaves the old secret in place.
    if (failing_.count({Op::Write, std::string(service)})) return fail("keychain refused the write");
    items_[{std::string(service), std::string(account)}] = std::string(secret);
    return {};
  }

  Status remove(std::string_view service, std::string_view account) override {
    std::lock_guard lock(mutex_);
    ++calls_[{Op::Remove, std::string(service)}];
    if (failing_.count({Op::Remove, std::string(service)})) return fail("keychain refused the delete");
    // Erasing an item that does not exist succeeds as well.
    items_.erase({std::string(service), std::string(account)});
    return {};
  }

  // Makes `op` on `service` fail (or work again).
  void set_failing(Op op, std::string_view service, bool failing = true) {
    std::lock_guard lock(mutex_);
    if (failing) {
      failing_.insert({op, std::string(service)});
    } else {
      failing_.erase({op, std::string(service)});
    }
  }

  void put(std::string_view service, std::string_view account, std::string_view secret) {
    std::lock_guard lock(mutex_);
    items_[{std::string(service), std::string(account)}] = std::string(secret);
  }

  std::optional<std::string> get(std::string_view service, std::string_view account) const {
    std::lock_guard lock(mutex_);
    auto it = items_.find({std::string(service), std::string(account)});
    if (it == items_.end()) return std::nullopt;
    return it->second;
  }

  int calls(Op op, std::string_view service) const {
    std::lock_guard lock(mutex_);
    auto it = calls_.find({op, std::string(service)});
    // An operation never called has no entry and counts as zero.
    return it == calls_.end() ? 0 : it->second;
  }

 private:
  mutable std::mutex mutex_;
  // Keyed by service and account, whereas failures and counts go by operation and service, across
  // all accounts.
  std::map<std::pair<std::string, std::string>, std::string> items_;
  std::set<std::pair<Op, std::string>> failing_;
  std::map<std::pair<Op, std::string>, int> calls_;
};

}  // namespace fc::fakes
