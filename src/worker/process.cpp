#include "worker/process.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <thread>

namespace fc::worker {

namespace {

// posix_spawn's objects, released whatever happens.
struct SpawnSetup {
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attr;
  bool actions_ok = false;
  bool attr_ok = false;
  ~SpawnSetup() {
    if (actions_ok) posix_spawn_file_actions_destroy(&actions);
    if (attr_ok) posix_spawnattr_destroy(&attr);
  }
};

// Blocks SIGPIPE on this thread while it lives; a SIGPIPE that a write raised
// meanwhile is taken back out before the mask is restored.
class SigpipeBlock {
 public:
  SigpipeBlock() {
    sigemptyset(&set_);
    sigaddset(&set_, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &set_, &old_);
    sigset_t pending;
    sigemptyset(&pending);
    sigpending(&pending);
    was_pending_ = sigismember(&pending, SIGPIPE) == 1;
  }
  ~SigpipeBlock() {
    if (raised_ && !was_pending_) {
      const timespec zero{};
      while (sigtimedwait(&set_, nullptr, &zero) == -1 && errno == EINTR) {
      }
    }
    pthread_sigmask(SIG_SETMASK, &old_, nullptr);
  }
  void raised() { raised_ = true; }

 private:
  sigset_t set_;
  sigset_t old_;
  bool was_pending_ = false;
  bool raised_ = false;
};

}  // namespace

Result<SpawnedChild, int> spawn_child(const SpawnRequest& request) {
  int in[2];
  int out[2];
  if (::pipe2(in, O_CLOEXEC) != 0) return fail(errno);
  UniqueFd in_read(in[0]);
  UniqueFd in_write(in[1]);
  if (::pipe2(out, O_CLOEXEC) != 0) return fail(errno);
  UniqueFd out_read(out[0]);
  UniqueFd out_write(out[1]);
  // Only our ends are non-blocking: each end of a pipe is an open file of its own.
  if (::fcntl(in_write.get(), F_SETFL, O_NONBLOCK) != 0) return fail(errno);
  if (::fcntl(out_read.get(), F_SETFL, O_NONBLOCK) != 0) return fail(errno);

  SpawnSetup setup;
  int rc = posix_spawn_file_actions_init(&setup.actions);
  if (rc != 0) return fail(rc);
  setup.actions_ok = true;
  rc = posix_spawnattr_init(&setup.attr);
  if (rc != 0) return fail(rc);
  setup.attr_ok = true;

  // dup2 clears close-on-exec on the copies; everything else above 2 is
  // closed in the child, whether or not its owner set close-on-exec.
  if ((rc = posix_spawn_file_actions_adddup2(&setup.actions, in_read.get(), 0)) != 0) return fail(rc);
  if ((rc = posix_spawn_file_actions_adddup2(&setup.actions, out_write.get(), 1)) != 0) return fail(rc);
  if (request.stderr_fd >= 0 && (rc = posix_spawn_file_actions_adddup2(&setup.actions, request.stderr_fd, 2)) != 0) {
    return fail(rc);
  }
  if ((rc = posix_spawn_file_actions_addchdir_np(&setup.actions, request.cwd.c_str())) != 0) return fail(rc);
  if ((rc = posix_spawn_file_actions_addclosefrom_np(&setup.actions, 3)) != 0) return fail(rc);

  sigset_t empty;
  sigemptyset(&empty);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  posix_spawnattr_setsigmask(&setup.attr, &empty);
  posix_spawnattr_setsigdefault(&setup.attr, &defaults);
  posix_spawnattr_setflags(&setup.attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

  std::vector<char*> argv;
  argv.reserve(request.args.size() + 2);
  argv.push_back(const_cast<char*>(request.program.c_str()));
  for (const auto& a : request.args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  std::vector<char*> envp;
  envp.reserve(request.env.size() + 1);
  for (const auto& e : request.env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);

  pid_t pid = -1;
  rc = posix_spawnp(&pid, request.program.c_str(), &setup.actions, &setup.attr, argv.data(), envp.data());
  if (rc != 0) return fail(rc);
  // Opened before anyone can reap the child, so it names this process only.
  // (The system call directly: this C library's header lacks C++ linkage.)
  UniqueFd pidfd(static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)));
  return SpawnedChild{pid, std::move(in_write), std::move(out_read), std::move(pidfd)};
}

Look look_at(pid_t pid, int* status) {
  for (;;) {
    const pid_t r = ::waitpid(pid, status, WNOHANG);
    if (r == pid) return Look::Ended;
    if (r == 0) return Look::Running;
    if (errno == EINTR) continue;
    return errno == ECHILD ? Look::Gone : Look::Failed;
  }
}

bool reap(pid_t pid, int* status) {
  for (;;) {
    if (::waitpid(pid, status, 0) == pid) return true;
    if (errno != EINTR) return false;
  }
}

std::optional<int> exit_status(int wait_status) {
  if (WIFEXITED(wait_status)) return WEXITSTATUS(wait_status);
  return std::nullopt;
}

std::optional<int> kill_and_reap(pid_t pid) {
  ::kill(pid, SIGKILL);
  int status = 0;
  if (!reap(pid, &status)) return std::nullopt;
  return exit_status(status);
}

WatchResult watch_for_end(pid_t pid, std::chrono::milliseconds grace, std::chrono::milliseconds poll,
                          bool stop_on_failure) {
  const auto start = std::chrono::steady_clock::now();
  WatchResult result;
  for (;;) {
    switch (look_at(pid, &result.status)) {
      case Look::Ended: result.ended = true; return result;
      case Look::Gone: result.gone = true; return result;
      case Look::Failed:
        if (stop_on_failure) return result;
        break;
      case Look::Running: break;
    }
    const auto elapsed = std::chrono::steady_clock::now() - start;
    if (elapsed >= grace) return result;
    std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(poll, grace - elapsed));
  }
}

WriteOutcome write_parts(int fd, const std::vector<std::string_view>& parts,
                         std::chrono::steady_clock::time_point deadline, const std::atomic<int>* cancel) {
  constexpr auto kSlice = std::chrono::milliseconds(50);
  std::vector<iovec> iov;
  iov.reserve(parts.size());
  for (const auto part : parts) {
    if (!part.empty()) iov.push_back({const_cast<char*>(part.data()), part.size()});
  }
  WriteOutcome outcome;
  // A stop that already waits will cut whatever is written now: write
  // nothing, so a stopped worker reads at most one cut line (that of the
  // write it interrupted), never one more per sender that got in meanwhile.
  if (cancel && cancel->load() != 0) {
    outcome.kind = WriteOutcome::Cancelled;
    return outcome;
  }
  SigpipeBlock sigpipe;
  std::size_t first = 0;
  while (first < iov.size()) {
    const ssize_t n =
        ::writev(fd, iov.data() + first, static_cast<int>(std::min<std::size_t>(iov.size() - first, IOV_MAX)));
    if (n > 0) {
      outcome.written += static_cast<std::size_t>(n);
      auto left = static_cast<std::size_t>(n);
      while (first < iov.size() && left >= iov[first].iov_len) left -= iov[first++].iov_len;
      if (left > 0) {
        iov[first].iov_base = static_cast<char*>(iov[first].iov_base) + left;
        iov[first].iov_len -= left;
      }
      continue;
    }
    if (n == 0) {
      outcome.kind = WriteOutcome::Error;
      outcome.error = 0;
      return outcome;
    }
    if (errno == EINTR) continue;
    if (errno != EAGAIN && errno != EWOULDBLOCK) {
      if (errno == EPIPE) sigpipe.raised();
      outcome.kind = WriteOutcome::Error;
      outcome.error = errno;
      return outcome;
    }
    // The pipe is full: wait for room in short slices, so that a stop that
    // wants the worker is not kept waiting for the whole time limit.
    for (;;) {
      if (cancel && cancel->load() != 0) {
        outcome.kind = WriteOutcome::Cancelled;
        return outcome;
      }
      const auto now = std::chrono::steady_clock::now();
      if (now >= deadline) {
        outcome.kind = WriteOutcome::TimedOut;
        return outcome;
      }
      const auto wait = std::min<std::chrono::steady_clock::duration>(kSlice, deadline - now);
      pollfd pfd{fd, POLLOUT, 0};
      const int ready = ::poll(&pfd, 1, static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(wait).count()));
      if (ready > 0) break;  // room, or an error the next write reports
      if (ready < 0 && errno != EINTR) {
        outcome.kind = WriteOutcome::Error;
        outcome.error = errno;
        return outcome;
      }
    }
  }
  return outcome;
}

}  // namespace fc::worker
