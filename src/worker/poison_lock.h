// A blocking mutex around a value that remembers when a holder ended
// abnormally: a guard destroyed while an exception unwinds through its scope
// marks the lock poisoned for good. Later holders still get the lock, and see
// the mark through Guard::poisoned(), so each caller decides what a poisoned
// value means to it.
#pragma once

#include <atomic>
#include <exception>
#include <mutex>
#include <utility>

namespace fc::worker {

template <class T>
class PoisonLock {
 public:
  class Guard {
   public:
    Guard(Guard&& other) noexcept
        : owner_(std::exchange(other.owner_, nullptr)), lock_(std::move(other.lock_)), unwinding_(other.unwinding_) {}
    Guard(const Guard&) = delete;
    Guard& operator=(const Guard&) = delete;
    Guard& operator=(Guard&&) = delete;

    ~Guard() { release(); }

    // True when an earlier holder ended abnormally while holding the lock.
    bool poisoned() const { return owner_->poisoned_.load(std::memory_order_relaxed); }

    T& operator*() { return owner_->value_; }
    T* operator->() { return &owner_->value_; }

    // Gives the lock back before the guard goes out of scope.
    void release() {
      if (!owner_ || !lock_.owns_lock()) return;
      if (std::uncaught_exceptions() > unwinding_) owner_->poisoned_.store(true, std::memory_order_relaxed);
      lock_.unlock();
    }

   private:
    friend class PoisonLock;
    explicit Guard(PoisonLock& owner) : owner_(&owner), lock_(owner.mutex_), unwinding_(std::uncaught_exceptions()) {}

    PoisonLock* owner_;
    std::unique_lock<std::mutex> lock_;
    int unwinding_;  // exceptions already in flight when the guard was taken
  };

  PoisonLock() = default;
  template <class... Args>
  explicit PoisonLock(std::in_place_t, Args&&... args) : value_(std::forward<Args>(args)...) {}
  PoisonLock(const PoisonLock&) = delete;
  PoisonLock& operator=(const PoisonLock&) = delete;

  // Waits for the lock. Check poisoned() on the guard before trusting the value.
  Guard lock() { return Guard(*this); }

  bool is_poisoned() const { return poisoned_.load(std::memory_order_relaxed); }

 private:
  std::mutex mutex_;
  std::atomic<bool> poisoned_{false};
  T value_{};
};

}  // namespace fc::worker
