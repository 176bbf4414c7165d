/*
 * Swaps two folders and removes a folder tree. exchange_folders first asks the kernel for an
 * atomic exchange; where that is not available it moves a aside, b into a's place and the old
 * folder to b, in that order.
 */
#include "platform/install_swap.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <stdio.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "base/os_error.h"

namespace fc::platform {

namespace {

int rename_exchange(const char* a, const char* b) {
#ifdef SYS_renameat2
  return static_cast<int>(syscall(SYS_renameat2, AT_FDCWD, a, AT_FDCWD, b, RENAME_EXCHANGE));
#else
  // Leads the caller to its fallback.
  errno = ENOSYS;
  return -1;
#endif
}

}  // namespace

Status exchange_folders(const std::filesystem::path& a, const std::filesystem::path& b) {
  if (rename_exchange(a.c_str(), b.c_str()) == 0) return {};
  // Saved before the message is built, as later calls may change errno.
  const int err = errno;
  // These codes are taken as no support for the exchange; another one, such as ENOENT, fails at
  // once.
  if (err != EINVAL && err != ENOSYS && err != ENOTSUP)
    return fail("cannot swap " + a.string() + " and " + b.string() + ": " + os_error_text(err));
  // The file system cannot exchange: two renames, undone on failure.
  auto aside = a;
  // A sibling of a, so its parent folder stays the same: /opt/app goes to /opt/app.previous.
  aside += ".previous";
  if (::rename(a.c_str(), aside.c_str()) != 0)
    return fail("cannot move " + a.string() + " aside: " + os_error_text(errno));
  if (::rename(b.c_str(), a.c_str()) != 0) {
    // The rename that follows may overwrite errno.
    const int move_err = errno;
    if (::rename(aside.c_str(), a.c_str()) != 0)
      return fail("cannot put the new folder in place (" + os_error_text(move_err) + ") nor the old one back (" +
                  os_error_text(errno) + "); it is at " + aside.string());
    return fail("cannot put the new folder in place: " + os_error_text(move_err));
  }
  if (::rename(aside.c_str(), b.c_str()) != 0)
    return fail("the new folder is in place, but the old one stays at " + aside.string() + ": " + os_error_text(errno));
  return {};
}

Status remove_tree(const std::filesystem::path& path) {
  std::error_code ec;
  // A path that does not exist is no error here.
  std::filesystem::remove_all(path, ec);
  if (ec) return fail("cannot remove " + path.string() + ": " + ec.message());
  return {};
}

}  // namespace fc::platform
