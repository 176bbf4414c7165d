// The async runtime: command tasks and blocking file work run here, never on
// the main thread. Tasks may block for minutes (a sign-in waits up to 300 s),
// so the pool grows a thread whenever every thread is busy and lets idle
// threads go after a while; one waiting task never holds up another.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>

namespace fc::shell {

class Runtime {
 public:
  Runtime() = default;
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  // Starts `task` on a runtime thread. Nobody waits for it; it runs to its end.
  void spawn(std::function<void()> task);

  // File work: the same pool (its threads already tolerate blocking).
  void spawn_blocking(std::function<void()> task) { spawn(std::move(task)); }

  // Threads alive right now (for tests).
  std::size_t thread_count() const;

 private:
  void worker_loop();

  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable drained_;
  std::deque<std::function<void()>> queue_;
  std::size_t threads_ = 0;
  std::size_t idle_ = 0;
  bool stopping_ = false;
};

}  // namespace fc::shell
