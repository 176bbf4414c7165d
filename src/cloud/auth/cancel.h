// The cancel signal of a waiting sign-in: a flag and an eventfd that a
// waiting poll(2) watches, so a cancel ends the wait at once, also while a
// callback connection is being read. The sender sits in the Cloud's pending
// sign-in slot; the sign-in keeps its own reference to wait on.
#pragma once

#include <atomic>

#include "base/unique_fd.h"

namespace fc::cloud {

class SignInCancel {
 public:
  SignInCancel();
  SignInCancel(const SignInCancel&) = delete;
  SignInCancel& operator=(const SignInCancel&) = delete;

  // False when no eventfd could be made (the sign-in then cannot wait).
  bool usable() const { return fd_.valid(); }
  // Readable once cancelled.
  int fd() const { return fd_.get(); }
  void cancel();
  bool cancelled() const { return cancelled_.load(); }

 private:
  UniqueFd fd_;
  std::atomic<bool> cancelled_{false};
};

}  // namespace fc::cloud
