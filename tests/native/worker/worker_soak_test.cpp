// Many starts, stops and restarts leave no process, descriptor or thread behind.
#include <gtest/gtest.h>

#include "worker_support.h"

namespace fc::worker {
namespace {

using namespace fc::testing::worker_support;

TEST(WorkerSoak, CyclesLeaveNothingBehind) {
  Scratch s;
  // Wildly different workers in turn: well-behaved, noisy, and ones that end
  // by themselves at once.
  const std::vector<fs::path> workers = {
      s.script("echo", "exec cat"),
      s.script("noisy", "head -c 300000 /dev/urandom; echo; exec cat"),
      s.script("quits", "echo bye; exit 1"),
      s.script("crashes", "printf 'half'; kill -9 $$"),
  };
  const std::size_t fds_before = open_fd_count();
  const std::size_t threads_before = thread_count();
  {
    auto env = std::make_shared<Environment>(s.env(workers[0]));
    auto options = options_with({});
    options.environment = [env] { return *env; };
    Bridge b(s.resources, std::move(options));
    for (int i = 0; i < 40; ++i) {
      env->set("TFD_PYTHON", workers[i % workers.size()].string());
      ASSERT_TRUE(b.start().ok());
      (void)b.worker->request(envelope(std::to_string(i)));
      if (i % 3 == 0) {
        b.worker->stop();
        ASSERT_TRUE(b.start().ok());
      }
      b.worker->stop();
    }
  }
  EXPECT_TRUE(no_children());
  // At most as many as before: threads of earlier tests may still be ending.
  EXPECT_TRUE(wait_until([&] { return thread_count() <= threads_before; }))
      << thread_count() << " threads, " << threads_before << " before";
  EXPECT_LE(open_fd_count(), fds_before);
}

}  // namespace
}  // namespace fc::worker
