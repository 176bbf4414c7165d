// The cancel signal of a waiting sign-in: a flag and an eventfd that a
// waiting poll(2) watches, so a cancel ends the wait at once, also while a
// callback connection is being read. The sender sits in the Cloud's pending
// sign-in slot; the sign-in keeps its own reference to wait on.
#pragma once

#include <atomic>

namespace fc::cloud {

class SignInCancel {
 public:
  SignInCancel();
  ~SignInCancel();
  SignInCancel(const SignInCancel&) = delete;
  SignInCancel& operator=(const SignInCancel&) = delete;

  // False when no eventfd could be made (the sign-in then cannot wait).
  bool usable() const { return fd_ >= 0; }
  // Readable once cancelled.
  int fd() const { return fd_; }
  void cancel();
  bool cancelled() const { return cancelled_.load(); }

 private:
  int fd_ = -1;
  std::atomic<bool> cancelled_{false};
};

}  // namespace fc::cloud
