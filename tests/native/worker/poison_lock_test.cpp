/*
 * Checks that PoisonLock remembers a holder that left by an exception. The guarded value is
 * reached through the guard, and a poisoned lock can still be taken; its guards just report the
 * state.
 */
#include "worker/poison_lock.h"

#include <stdexcept>
#include <thread>

#include <gtest/gtest.h>

namespace fc::worker {
namespace {

TEST(PoisonLock, NormalHoldersLeaveItClean) {
  PoisonLock<int> lock;
  {
    auto guard = lock.lock();
    EXPECT_FALSE(guard.poisoned());
    *guard = 5;
  }
  auto guard = lock.lock();
  EXPECT_FALSE(guard.poisoned());
  EXPECT_EQ(*guard, 5);
}

TEST(PoisonLock, AHolderEndingByExceptionPoisonsItForGood) {
  PoisonLock<int> lock;
  try {
    auto guard = lock.lock();
    throw std::runtime_error("holder fails");
  } catch (const std::runtime_error&) {
  }
  EXPECT_TRUE(lock.is_poisoned());
  {
    auto guard = lock.lock();  // still lockable
    EXPECT_TRUE(guard.poisoned());
  }
  EXPECT_TRUE(lock.lock().poisoned());
}

// The guard is taken and dropped inside a destructor that runs during unwinding, so an exception
// in flight is not enough to poison.
TEST(PoisonLock, ATakerDuringUnwindingThatEndsNormallyDoesNotPoison) {
  PoisonLock<int> lock;
  struct UsesLockWhileUnwinding {
    PoisonLock<int>* lock;
    ~UsesLockWhileUnwinding() {
      auto guard = lock->lock();
      *guard += 1;
    }
  };
  try {
    UsesLockWhileUnwinding user{&lock};
    throw std::runtime_error("elsewhere");
  } catch (const std::runtime_error&) {
  }
  EXPECT_FALSE(lock.is_poisoned());
}

TEST(PoisonLock, ReleaseEarlyLetsOthersIn) {
  PoisonLock<int> lock;
  auto guard = lock.lock();
  // Without this the other thread would block on the lock and join would never return.
  guard.release();
  std::thread other([&] { *lock.lock() = 1; });
  other.join();
  EXPECT_EQ(*lock.lock(), 1);
}

}  // namespace
}  // namespace fc::worker
