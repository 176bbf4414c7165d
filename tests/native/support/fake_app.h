// An application handle for tests: records emitted events, runs "main
// thread" work on a queue the test drains, and has its own runtime.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "shell/app_handle.h"
#include "shell/command.h"

namespace fc::testing {

// The per-launch key that a test router checks.
inline constexpr const char* kLaunchKey = "0123456789abcdef0123456789abcdef";

struct EmittedEvent {
  std::string name;
  nlohmann::json payload;
};

class FakeApp : public shell::AppHandle {
 public:
  explicit FakeApp(std::filesystem::path resources = {}) : resources_(std::move(resources)) {}

  void emit(std::string_view event, const nlohmann::json& payload) override {
    std::lock_guard lock(mutex_);
    events_.push_back({std::string(event), payload});
    changed_.notify_all();
  }
  shell::StateStore& state() override { return state_; }
  shell::Runtime& runtime() override { return runtime_; }
  const std::filesystem::path& resource_dir() const override { return resources_; }
  void run_on_main(std::function<void()> fn) override {
    std::lock_guard lock(mutex_);
    main_queue_.push_back(std::move(fn));
    changed_.notify_all();
  }

  // Runs what was posted to the main thread so far.
  void drain_main() {
    for (;;) {
      std::function<void()> fn;
      {
        std::lock_guard lock(mutex_);
        if (main_queue_.empty()) return;
        fn = std::move(main_queue_.front());
        main_queue_.pop_front();
      }
      fn();
    }
  }

  std::vector<EmittedEvent> events() const {
    std::lock_guard lock(mutex_);
    return events_;
  }

  // Waits until `pred(events)` holds or `timeout` passes; returns whether it held.
  bool wait_events(const std::function<bool(const std::vector<EmittedEvent>&)>& pred,
                   std::chrono::milliseconds timeout = std::chrono::seconds(60)) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, timeout, [&] { return pred(events_); });
  }

 private:
  std::filesystem::path resources_;
  shell::StateStore state_;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<EmittedEvent> events_;
  std::deque<std::function<void()>> main_queue_;
  shell::Runtime runtime_;  // last: its threads may still touch the members above
};

// A responder that stores the one answer for the test to wait on.
class AnswerBox {
 public:
  shell::Responder responder() {
    return shell::Responder([this](bool ok, nlohmann::json value) {
      std::lock_guard lock(mutex_);
      answered_ = true;
      ok_ = ok;
      value_ = std::move(value);
      cv_.notify_all();
    });
  }
  bool wait(std::chrono::milliseconds timeout = std::chrono::seconds(60)) {
    std::unique_lock lock(mutex_);
    return cv_.wait_for(lock, timeout, [&] { return answered_; });
  }
  bool answered() const {
    std::lock_guard lock(mutex_);
    return answered_;
  }
  bool ok() const {
    std::lock_guard lock(mutex_);
    return ok_;
  }
  nlohmann::json value() const {
    std::lock_guard lock(mutex_);
    return value_;
  }

 private:
  mutable std::mutex mutex_;
  std::condition_variable cv_;
  bool answered_ = false;
  bool ok_ = false;
  nlohmann::json value_;
};

}  // namespace fc::testing
