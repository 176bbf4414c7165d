// The collector worker bridge: the managed Worker record that owns the running
// worker process, and the page's worker commands.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "base/result.h"
#include "base/unique_fd.h"
#include "shell/app_handle.h"
#include "shell/command_row.h"
#include "worker/launch.h"
#include "worker/poison_lock.h"

namespace fc::worker {

// The started worker. Whoever takes it out of the Worker owns it: closes its
// input and reaps its process.
struct RunningWorker {
  pid_t pid = -1;
  std::uint64_t generation = 0;
  UniqueFd input;         // write end of the worker's standard input
  bool stalled = false;   // the last write ran out of time on a full pipe
  bool cut_line = false;  // a line was cut off partway; the next write ends it first
};

class Worker {
 public:
  // The lock, the running worker and the generation counter. Used by the
  // output reader and by tests; everyone else goes through the methods.
  struct Core {
    PoisonLock<std::optional<RunningWorker>> running;
    std::atomic<std::uint64_t> next_generation{1};
    std::atomic<int> stops_waiting{0};  // stops queued for the lock
  };

  Worker() = default;
  explicit Worker(WorkerOptions options) : options_(std::move(options)) {}
  ~Worker();
  Worker(const Worker&) = delete;
  Worker& operator=(const Worker&) = delete;

  // Starts a worker unless one runs. The error is the message text the
  // caller shows ("no python3 found (set TFD_PYTHON)", ...).
  Status start(const shell::AppHandlePtr& app);

  // Takes the running worker out, closes its input and waits up to the stop
  // grace (10 s) for it to end before killing it; always reaps it. Never fails.
  void stop();

  // Whether a worker is recorded (false when the lock is poisoned).
  bool alive();

  // The request gate: checks `line`, then writes it and a line feed to the
  // running worker. The error is the failure text the page gets.
  Status request(std::string_view line);

  Core& core() { return core_; }

 private:
  Status write_line(RunningWorker& worker, std::string_view line);

  WorkerOptions options_;
  Core core_;
};

// worker_request, worker_stop, worker_alive and worker_restart.
std::span<const shell::CommandRow> command_rows();

}  // namespace fc::worker
