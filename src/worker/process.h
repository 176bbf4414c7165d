// Child processes of the worker bridge: starting one on pipes, looking
// whether it has ended, killing and reaping it, and writing to its input.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "base/unique_fd.h"

namespace fc::worker {

struct SpawnRequest {
  std::string program;            // a path, or a bare name looked up in PATH
  std::vector<std::string> args;  // after argv[0] (which is `program`)
  std::string cwd;
  std::vector<std::string> env;  // "NAME=value"
  int stderr_fd = -1;            // -1: the program's own standard error
};

struct SpawnedChild {
  pid_t pid = -1;
  UniqueFd stdin_write;  // non-blocking, close-on-exec
  UniqueFd stdout_read;  // non-blocking, close-on-exec
  UniqueFd pidfd;        // the process's descriptor; invalid on kernels without one
};

// Starts the child with standard input and output on new pipes. No other
// descriptor of the program reaches it, its signal mask is empty and SIGPIPE
// has its default action. The error is the errno of the failure.
Result<SpawnedChild, int> spawn_child(const SpawnRequest& request);

// The outcome of a look at a child that has not been reaped yet.
enum class Look {
  Running,
  Ended,   // reaped; the status is stored
  Gone,    // not our child any more (reaped elsewhere): never signal it
  Failed,  // the look itself failed
};

// One look without waiting; on Ended, *status holds the wait status.
Look look_at(pid_t pid, int* status);

// Blocking reap (interrupted waits are repeated); false when it failed.
bool reap(pid_t pid, int* status);

// SIGKILL, then a blocking reap. The exit value of the child: its exit status
// when it exited, nullopt when a signal ended it or the reap failed.
std::optional<int> kill_and_reap(pid_t pid);

// The exit status of a wait status; nullopt when a signal ended the process.
std::optional<int> exit_status(int wait_status);

// Watches `pid` every `poll` until it ends or `grace` passes (monotonic
// clock). Returns true when it was seen to end (and was reaped); *status then
// holds the wait status, or *gone says it was reaped elsewhere. A failed look
// ends the watch early when `stop_on_failure`, else it is ignored.
struct WatchResult {
  bool ended = false;
  bool gone = false;
  int status = 0;
};
WatchResult watch_for_end(pid_t pid, std::chrono::milliseconds grace, std::chrono::milliseconds poll,
                          bool stop_on_failure);

// Writes `parts` whole, in order, to the non-blocking descriptor `fd`,
// waiting for room at most until `deadline`. `cancel`, when it becomes
// non-zero, ends the wait early; when it is non-zero already, nothing is
// written. Interrupted writes are repeated, partial
// writes continued, and SIGPIPE is never raised: a reader that has gone
// gives EPIPE.
struct WriteOutcome {
  enum Kind { Done, Error, TimedOut, Cancelled } kind = Done;
  int error = 0;            // errno, for Error
  std::size_t written = 0;  // bytes taken by the pipe
};
WriteOutcome write_parts(int fd, const std::vector<std::string_view>& parts,
                         std::chrono::steady_clock::time_point deadline, const std::atomic<int>* cancel);

}  // namespace fc::worker
