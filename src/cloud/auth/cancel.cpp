#include "cloud/auth/cancel.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>

namespace fc::cloud {

SignInCancel::SignInCancel() : fd_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

SignInCancel::~SignInCancel() {
  if (fd_ >= 0) ::close(fd_);
}

void SignInCancel::cancel() {
  if (cancelled_.exchange(true)) return;
  if (fd_ >= 0) {
    const std::uint64_t one = 1;
    [[maybe_unused]] const auto n = ::write(fd_, &one, sizeof one);
  }
}

}  // namespace fc::cloud
