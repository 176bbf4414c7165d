// Writing request lines to the worker.
#include <sys/ioctl.h>

#include <set>

#include <gtest/gtest.h>

#include "worker_support.h"

namespace fc::worker {
namespace {

using namespace fc::testing::worker_support;

TEST(WorkerRequest, AValidLineReachesTheWorkerExactlyAsWritten) {
  Scratch s;
  Bridge b(s.resources, options_with(s.env(s.script("py", "exec cat"))));
  ASSERT_TRUE(b.start().ok());
  const std::string spaced = "\t{ \"method\" : \"app.snapshot\", \"v\":1, \"id\":\"\\u0061\", \"x\":\"\\n\" } ";
  std::string big = R"({"v":1,"id":"big","method":"app.snapshot","pad":")";
  big += std::string(65536 - big.size() - 2, 'p') + "\"}";
  ASSERT_EQ(big.size(), 65536u);
  for (const auto& line : {spaced, big}) {
    const Status answer = b.worker->request(line);
    ASSERT_TRUE(answer.ok()) << answer.error();
    ASSERT_TRUE(b.wait_message(line));
  }
  EXPECT_EQ(b.messages().size(), 2u);
}

TEST(WorkerRequest, RefusedLinesNeverReachTheWorker) {
  Scratch s;
  Bridge b(s.resources, options_with(s.env(s.script("py", "exec cat"))));
  ASSERT_TRUE(b.start().ok());
  for (const auto& line : {std::string(""), std::string("{}"), std::string("[1]"), envelope("a", ",\"params\":null"),
                           envelope("a") + "\n", std::string(R"({"v":1,"id":"a","method":"debug.inject"})")}) {
    EXPECT_FALSE(b.worker->request(line).ok()) << line;
  }
  ASSERT_TRUE(b.worker->request(envelope("last")).ok());
  ASSERT_TRUE(b.wait_message(envelope("last")));
  EXPECT_EQ(b.messages(), std::vector<std::string>{envelope("last")});
}

TEST(WorkerRequest, NoWorkerRunning) {
  Scratch s;
  Bridge b(s.resources, options_with(s.env({})));
  const Status answer = b.worker->request(envelope("a"));
  ASSERT_FALSE(answer.ok());
  EXPECT_EQ(answer.error(), "worker is not running");
  // The gate answers first.
  EXPECT_EQ(b.worker->request("").error(), "request rejected: not JSON");
}

TEST(WorkerRequest, AWorkerThatNoLongerReadsGivesTheBrokenPipeText) {
  Scratch s;
  // Closes its input and stays (so it is still recorded) until told to end.
  const auto flag = s.dir.path() / "end";
  Bridge b(s.resources, options_with(s.env(s.script("py", "exec 0<&-; echo closed; while [ ! -e '" + flag.string() +
                                                              "' ]; do sleep 0.02; done; exit 5"))));
  ASSERT_TRUE(b.start().ok());
  ASSERT_TRUE(b.wait_message("closed"));
  const Status answer = b.worker->request(envelope("a"));
  { std::ofstream(flag) << "x"; }
  ASSERT_FALSE(answer.ok());
  EXPECT_EQ(answer.error(), "worker write failed: Broken pipe (os error 32)");
  EXPECT_TRUE(b.worker->alive()) << "a failed write does not take the record out";
  ASSERT_TRUE(b.wait_exit());
  EXPECT_EQ(b.exits(), std::vector<nlohmann::json>{5});
}

// A worker that does not read its input until the file `flag` exists.
std::string lazy_reader(const fs::path& flag) {
  return "echo ready; while [ ! -e '" + flag.string() + "' ]; do sleep 0.02; done; exec cat";
}

std::string full_line(const std::string& id) {
  std::string line = R"({"v":1,"id":")" + id + R"(","method":"app.snapshot","pad":")";
  return line + std::string(65536 - line.size() - 2, 'p') + "\"}";
}

TEST(WorkerRequest, AWorkerThatDoesNotReadCostsOneBoundedWaitAndTheStreamStaysInStep) {
  Scratch s;
  const auto flag = s.dir.path() / "read";
  constexpr auto kWriteLimit = 3s;
  Bridge b(s.resources, options_with(s.env(s.script("py", lazy_reader(flag))), kWriteLimit));
  ASSERT_TRUE(b.start().ok());
  ASSERT_TRUE(b.wait_message("ready"));

  // The pipe holds less than the line and its line feed: the write runs out of time.
  const std::string first = full_line("first");
  auto t0 = std::chrono::steady_clock::now();
  Status answer = b.worker->request(first);
  ASSERT_FALSE(answer.ok());
  EXPECT_EQ(answer.error(), "worker write failed: the worker is not reading its input");
  EXPECT_GE(std::chrono::steady_clock::now() - t0, kWriteLimit);

  // While the pipe stays full, later requests fail without waiting again
  // (a wait would take the whole limit).
  t0 = std::chrono::steady_clock::now();
  answer = b.worker->request(envelope("second"));
  ASSERT_FALSE(answer.ok());
  EXPECT_EQ(answer.error(), "worker write failed: the worker is not reading its input");
  EXPECT_LT(std::chrono::steady_clock::now() - t0, kWriteLimit);
  EXPECT_TRUE(b.worker->alive());

  // Once the worker reads again, the cut line is ended first, so the next
  // request arrives as a line of its own.
  { std::ofstream(flag) << "x"; }
  const int input = (*b.worker->core().running.lock())->input.get();
  ASSERT_TRUE(wait_until([&] {
    int queued = -1;
    return ::ioctl(input, FIONREAD, &queued) == 0 && queued == 0;
  })) << "the worker drains its input";
  ASSERT_TRUE(b.worker->request(envelope("third")).ok());
  ASSERT_TRUE(b.wait_message(envelope("third")));
  const auto messages = b.messages();
  ASSERT_EQ(messages.size(), 3u);
  EXPECT_EQ(messages[0], "ready");
  EXPECT_FALSE(messages[1].empty());
  EXPECT_EQ(first.compare(0, messages[1].size(), messages[1]), 0) << "a prefix of the cut line";
  EXPECT_EQ(messages[2], envelope("third"));
}

TEST(WorkerRequest, AStopCutsShortAWriteThatWaitsForAWorkerThatDoesNotRead) {
  Scratch s;
  const auto flag = s.dir.path() / "read";
  Bridge b(s.resources, options_with(s.env(s.script("py", lazy_reader(flag))), 60s));
  ASSERT_TRUE(b.start().ok());
  ASSERT_TRUE(b.wait_message("ready"));

  const int input = (*b.worker->core().running.lock())->input.get();
  std::optional<Status> answer;
  std::thread writer([&] { answer = b.worker->request(full_line("stuck")); });
  // Once bytes sit in the pipe, the writer holds the lock and waits for room.
  ASSERT_TRUE(wait_until(
      [&] {
        int queued = 0;
        return ::ioctl(input, FIONREAD, &queued) == 0 && queued > 0;
      },
      60s));
  const auto t0 = std::chrono::steady_clock::now();
  std::thread stopper([&] { b.worker->stop(); });
  writer.join();
  // Well before the write limit of a minute.
  EXPECT_LT(std::chrono::steady_clock::now() - t0, 30s);
  ASSERT_TRUE(answer.has_value());
  ASSERT_FALSE(answer->ok());
  EXPECT_EQ(answer->error(), "worker is not running");
  { std::ofstream(flag) << "x"; }  // let the worker see the end of its input
  stopper.join();
  EXPECT_FALSE(b.worker->alive());
  ASSERT_TRUE(b.readers_done());
  EXPECT_TRUE(b.exits().empty());
}

TEST(WorkerRequest, ConcurrentRequestsNeverInterleave) {
  Scratch s;
  Bridge b(s.resources, options_with(s.env(s.script("py", "exec cat"))));
  ASSERT_TRUE(b.start().ok());
  constexpr int kThreads = 8;
  constexpr int kEach = 25;
  std::set<std::string> sent;
  std::vector<std::vector<std::string>> lines(kThreads);
  for (int t = 0; t < kThreads; ++t) {
    for (int i = 0; i < kEach; ++i) {
      // Longer than the pipe's atomic write size, each made of its own letter.
      const std::string id = std::to_string(t) + "-" + std::to_string(i);
      const std::string line =
          envelope(id, ",\"pad\":\"" + std::string(5000 + 97 * i, static_cast<char>('a' + t)) + "\"");
      lines[t].push_back(line);
      sent.insert(line);
    }
  }
  std::atomic<int> failures{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (const auto& line : lines[t]) {
        if (!b.worker->request(line).ok()) ++failures;
      }
    });
  }
  for (auto& th : threads) th.join();
  EXPECT_EQ(failures.load(), 0);
  ASSERT_TRUE(wait_until([&] { return b.messages().size() >= sent.size(); }));
  std::set<std::string> received;
  for (const auto& m : b.messages()) {
    EXPECT_EQ(sent.count(m), 1u) << "a line arrived changed: " << m.substr(0, 80);
    received.insert(m);
  }
  EXPECT_EQ(received, sent);
}

}  // namespace
}  // namespace fc::worker
