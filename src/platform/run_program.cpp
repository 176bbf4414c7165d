/*
 * Spawns a helper with this process's environment, blocks until it ends and decodes its wait
 * status.
 */
#include "platform/run_program.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>

#include "base/os_error.h"

extern char** environ;

namespace fc::platform {

Result<ProgramEnd> run_and_wait(const std::string& program, const std::vector<std::string>& args) {
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  int rc = posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ);
  // posix_spawn returns its error number instead of setting errno.
  if (rc != 0) return fail(os_error_text(rc));
  int status = 0;
  for (;;) {
    if (waitpid(pid, &status, 0) >= 0) break;
    // A signal can interrupt the wait; giving up then would leave the child unreaped.
    if (errno != EINTR) return fail(os_error_text(errno));
  }
  ProgramEnd end;
  end.exited = WIFEXITED(status);
  // WEXITSTATUS has a meaning only after a normal exit. A signalled child reports 0 here, so look
  // at `exited` first.
  end.status = end.exited ? WEXITSTATUS(status) : 0;
  return end;
}

const char* url_opener_program() { return "/usr/bin/open"; }

}  // namespace fc::platform
