#include "shell/runtime.h"

#include <chrono>
#include <cstdio>
#include <exception>
#include <thread>

namespace fc::shell {

namespace {

constexpr auto kIdleLinger = std::chrono::seconds(30);

// A task that throws ends, not its thread or the program: the exception is
// reported on standard error and the thread takes the next task.
void run_task(const std::function<void()>& task) {
  try {
    task();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "runtime task failed: %s\n", e.what());
  } catch (...) {
    std::fprintf(stderr, "runtime task failed: unknown exception\n");
  }
}

}  // namespace

Runtime::~Runtime() {
  std::unique_lock lock(mutex_);
  stopping_ = true;
  wake_.notify_all();
  // Threads still busy in a task are waited for; a runtime is destroyed only
  // in tests, where every task ends.
  drained_.wait(lock, [this] { return threads_ == 0; });
}

void Runtime::spawn(std::function<void()> task) {
  std::lock_guard lock(mutex_);
  queue_.push_back(std::move(task));
  // Every queued task needs a waiting thread of its own or a new one.
  if (idle_ >= queue_.size()) {
    wake_.notify_one();
    return;
  }
  ++threads_;
  std::thread(&Runtime::worker_loop, this).detach();
}

std::size_t Runtime::thread_count() const {
  std::lock_guard lock(mutex_);
  return threads_;
}

void Runtime::worker_loop() {
  std::unique_lock lock(mutex_);
  for (;;) {
    if (!queue_.empty()) {
      auto task = std::move(queue_.front());
      queue_.pop_front();
      lock.unlock();
      run_task(task);
      task = nullptr;
      lock.lock();
      continue;
    }
    if (stopping_) break;
    ++idle_;
    bool woken = wake_.wait_for(lock, kIdleLinger, [this] { return !queue_.empty() || stopping_; });
    --idle_;
    if (!woken) break;
  }
  --threads_;
  if (threads_ == 0) drained_.notify_all();
}

}  // namespace fc::shell
