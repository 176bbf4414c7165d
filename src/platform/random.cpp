/*
 * Fills a buffer from the kernel, looping because getrandom may return fewer bytes than asked.
 */
#include "platform/random.h"

#include <sys/random.h>

#include <cerrno>

#include "base/os_error.h"

namespace fc::platform {

Status random_bytes(std::span<std::uint8_t> out) {
  std::size_t done = 0;
  while (done < out.size()) {
    ssize_t n = getrandom(out.data() + done, out.size() - done, 0);
    if (n < 0) {
      // Interrupted by a signal before any byte arrived: ask again.
      if (errno == EINTR) continue;
      return fail(os_error_text(errno));
    }
    done += static_cast<std::size_t>(n);
  }
  return {};
}

}  // namespace fc::platform
