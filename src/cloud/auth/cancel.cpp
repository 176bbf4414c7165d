/*
 * A cancel sets the flag before writing the eventfd, so a woken waiter finds it set; repeated
 * calls write nothing.
 */
#include "cloud/auth/cancel.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>

namespace fc::cloud {

SignInCancel::SignInCancel() : fd_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

void SignInCancel::cancel() {
  if (cancelled_.exchange(true)) return;
  if (fd_) {
    const std::uint64_t one = 1;
    [[maybe_unused]] const auto n = ::write(fd_.get(), &one, sizeof one);
  }
}

}  // namespace fc::cloud
