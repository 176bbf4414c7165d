// Stopping and restarting the worker.
#include <gtest/gtest.h>

#include <fstream>

#include "worker_support.h"

namespace fc::worker {
namespace {

using namespace fc::testing::worker_support;

double seconds_since(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

TEST(WorkerStop, WithoutAWorkerReturnsAtOnce) {
  Scratch s;
  // A grace no test waits out: a stop that waited for it would fail here.
  Bridge b(s.resources, options_with_grace(s.env({}), std::chrono::hours(1)));
  const auto t0 = std::chrono::steady_clock::now();
  b.worker->stop();
  EXPECT_LT(seconds_since(t0), 60.0);
}

TEST(WorkerStop, AWorkerThatEndsOneSecondAfterItsInputClosesIsNotKilled) {
  Scratch s;
  const auto marker = s.dir.path() / "ended-by-itself";
  Bridge b(s.resources, options_with(s.env(s.script(
                            "py", "echo ready; cat >/dev/null; sleep 1; touch '" + marker.string() + "'; exit 7"))));
  ASSERT_TRUE(b.start().ok());
  ASSERT_TRUE(b.wait_message("ready"));
  b.worker->stop();
  EXPECT_TRUE(fs::exists(marker)) << "the worker ran to its own end";
  EXPECT_FALSE(b.worker->alive());
  const Status answer = b.worker->request(envelope("x"));
  ASSERT_FALSE(answer.ok());
  EXPECT_EQ(answer.error(), "worker is not running");
  ASSERT_TRUE(b.readers_done());
  EXPECT_TRUE(b.exits().empty());
  EXPECT_TRUE(no_children());
}

TEST(WorkerStop, AWorkerThatIgnoresTheEndOfItsInputIsKilledAfterTheGrace) {
  Scratch s;
  Bridge b(s.resources,
           options_with_grace(s.env(s.script("py", "echo ready; exec sleep 600")), std::chrono::milliseconds(200)));
  ASSERT_TRUE(b.start().ok());
  ASSERT_TRUE(b.wait_message("ready"));
  const auto t0 = std::chrono::steady_clock::now();
  b.worker->stop();
  // It waited the grace, then killed the worker, which would sleep for ten minutes.
  EXPECT_GE(seconds_since(t0), 0.19);
  ASSERT_TRUE(b.readers_done());
  EXPECT_TRUE(b.exits().empty());
  EXPECT_TRUE(no_children());
}

TEST(WorkerStop, CountsAsNotAliveFromTheMomentTheRecordIsTaken) {
  Scratch s;
  // After the end of its input the worker stays until told to go, so the
  // stop is still waiting for it while the test looks.
  const auto flag = s.dir.path() / "go";
  Bridge b(s.resources, options_with(s.env(s.script("py", "echo ready; cat >/dev/null; while [ ! -e '" + flag.string() +
                                                              "' ]; do sleep 0.02; done"))));
  ASSERT_TRUE(b.start().ok());
  ASSERT_TRUE(b.wait_message("ready"));
  std::thread stopper([&] { b.worker->stop(); });
  ASSERT_TRUE(wait_until([&] { return !b.worker->alive(); }));
  const Status answer = b.worker->request(envelope("x"));
  ASSERT_FALSE(answer.ok());
  EXPECT_EQ(answer.error(), "worker is not running");
  { std::ofstream(flag) << "x"; }
  stopper.join();
}

TEST(WorkerStop, TwoStopsAtOnceEndOneWorkerOnce) {
  Scratch s;
  Bridge b(s.resources, options_with(s.env(s.script("py", "exec cat"))));
  ASSERT_TRUE(b.start().ok());
  std::thread a([&] { b.worker->stop(); });
  std::thread c([&] { b.worker->stop(); });
  a.join();
  c.join();
  EXPECT_FALSE(b.worker->alive());
  ASSERT_TRUE(b.readers_done());
  EXPECT_TRUE(b.exits().empty());
  EXPECT_TRUE(no_children());
}

}  // namespace
}  // namespace fc::worker
