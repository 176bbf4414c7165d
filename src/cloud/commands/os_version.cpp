/*
 * Finds the system version by running a program and tidying what it prints. probe_os_version
 * starts the program, collects its output through pipes until both streams close, and waits for it
 * to exit. The text is then checked, trimmed, prefixed and cut to length. Failures come back as an
 * empty string, so callers need no error path.
 */
#include "cloud/commands/os_version.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <string_view>

#include "base/unique_fd.h"
#include "base/utf8.h"

// POSIX leaves it to the program to declare this variable; the child is given the same
// environment.
extern char** environ;

namespace fc::cloud {
namespace {

bool is_ascii_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// Runs `program -productVersion` with its output and error on pipes and no
// input; the output, or nullopt when it cannot be started or waited for.
std::optional<std::string> run_probe(const std::string& program) {
  int out_pipe[2];
  int err_pipe[2];
  // Close-on-exec keeps the original pipe ends out of the child. The copies made by adddup2 at 1
  // and 2 do not carry the flag, so those stay open.
  if (::pipe2(out_pipe, O_CLOEXEC) != 0) return std::nullopt;
  UniqueFd out_read(out_pipe[0]), out_write(out_pipe[1]);
  if (::pipe2(err_pipe, O_CLOEXEC) != 0) return std::nullopt;
  UniqueFd err_read(err_pipe[0]), err_write(err_pipe[1]);

  posix_spawn_file_actions_t actions;
  if (posix_spawn_file_actions_init(&actions) != 0) return std::nullopt;
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, out_write.get(), 1);
  posix_spawn_file_actions_adddup2(&actions, err_write.get(), 2);
  std::string arg0 = program;
  std::string arg1 = "-productVersion";
  // posix_spawn wants pointers to non-const char, hence the local strings, which must outlive the
  // call.
  char* argv[] = {arg0.data(), arg1.data(), nullptr};
  pid_t pid = -1;
  const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return std::nullopt;
  // The parent must close its write ends, or the reads below would never see end of file and the
  // loop would not finish.
  out_write.reset();
  err_write.reset();

  std::string output;
  bool out_open = true, err_open = true;
  while (out_open || err_open) {
    // poll ignores a descriptor of -1 and reports no events for it, so a stream that has ended is
    // skipped while the other is read.
    pollfd fds[2] = {{out_open ? out_read.get() : -1, POLLIN, 0}, {err_open ? err_read.get() : -1, POLLIN, 0}};
    if (::poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    char buf[4096];
    for (int i = 0; i < 2; ++i) {
      // Tests for any event, not just POLLIN: a closed pipe may report only POLLHUP, and the read
      // then returns 0 and ends that stream.
      if (fds[i].revents == 0) continue;
      const ssize_t n = ::read(fds[i].fd, buf, sizeof buf);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        (i == 0 ? out_open : err_open) = false;
      } else if (i == 0) {
        output.append(buf, static_cast<std::size_t>(n));
      }  // the error output is read only so the program cannot block on it
    }
  }
  int status = 0;
  pid_t waited;
  do {
    // Collects the child so it does not remain as a zombie; a signal only restarts the wait.
    waited = ::waitpid(pid, &status, 0);
  } while (waited < 0 && errno == EINTR);
  if (waited != pid) return std::nullopt;
  return output;
}

}  // namespace

std::string os_version_from_output(const std::string& output) {
  // Invalid UTF-8 gives an empty string without the prefix; "14.5\n" gives "macOS 14.5".
  if (!is_valid_utf8(output)) return {};
  std::string_view v = output;
  while (!v.empty() && is_ascii_space(v.front())) v.remove_prefix(1);
  while (!v.empty() && is_ascii_space(v.back())) v.remove_suffix(1);
  std::string text = "macOS ";
  text.append(v);
  // The first OS_VERSION_MAX characters (code points, not bytes).
  std::size_t chars = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Bytes of the form 10xxxxxx continue a character and are not counted, so a two-byte "é"
    // counts once. The cut therefore falls on the first byte of the character past the limit and
    // never splits one. The prefix counts towards the limit.
    if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
    if (chars == OS_VERSION_MAX) {
      text.resize(i);
      break;
    }
    ++chars;
  }
  return text;
}

std::string probe_os_version(const std::string& program) {
  auto output = run_probe(program);
  if (!output) return {};
  return os_version_from_output(*output);
}

}  // namespace fc::cloud
