#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <string>

#include "worker/process.h"

namespace fc::worker {
namespace {

struct Pipe {
  Pipe() {
    int fds[2];
    EXPECT_EQ(::pipe2(fds, O_NONBLOCK | O_CLOEXEC), 0);
    read_end.reset(fds[0]);
    write_end.reset(fds[1]);
  }
  std::string drain() {
    std::string out;
    char buf[4096];
    ssize_t n;
    while ((n = ::read(read_end.get(), buf, sizeof buf)) > 0) out.append(buf, static_cast<std::size_t>(n));
    return out;
  }
  UniqueFd read_end, write_end;
};

// A stop that waits for the lock cancels writes. A sender that takes the
// lock after the stop asked for it must not start a line the stop would cut:
// each stop may leave at most one cut line in the worker's input.
TEST(WriteParts, NothingIsWrittenOnceAStopWaits) {
  Pipe pipe;
  std::atomic<int> stops_waiting{1};
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  const WriteOutcome out = write_parts(pipe.write_end.get(), {"\n", "{\"v\":1}", "\n"}, deadline, &stops_waiting);
  EXPECT_EQ(out.kind, WriteOutcome::Cancelled);
  EXPECT_EQ(out.written, 0u);
  EXPECT_EQ(pipe.drain(), "");

  stops_waiting = 0;
  const WriteOutcome done = write_parts(pipe.write_end.get(), {"{\"v\":1}", "\n"}, deadline, &stops_waiting);
  EXPECT_EQ(done.kind, WriteOutcome::Done);
  EXPECT_EQ(pipe.drain(), "{\"v\":1}\n");
}

}  // namespace
}  // namespace fc::worker
