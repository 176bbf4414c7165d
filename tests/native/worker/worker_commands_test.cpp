// The four worker commands, a poisoned lock, and restarts racing requests.
#include <map>
#include <set>
#include <stdexcept>

#include <gtest/gtest.h>

#include "worker_support.h"

namespace fc::worker {
namespace {

using namespace fc::testing::worker_support;

// Calls the worker commands through their registered rows, the way a caller would, and checks the
// one answer each gives. `run` finds a row by name, hands its body an invocation whose responder
// fills an answer box, and returns success flag and value. The tests set up a `Bridge` over
// scripted shell workers, drive it with `run`, then read its messages, generation and exit events.
// Those lists are final only once `readers_done` has returned true, so checks that something did
// not happen come after it.
struct Answer {
  bool ok;
  nlohmann::json value;
};

// Runs a command body on this thread and returns its one answer.
Answer run(Bridge& b, std::string_view name, nlohmann::json args = nlohmann::json::object()) {
  for (const auto& row : command_rows()) {
    if (row.name != name) continue;
    fc::testing::AnswerBox box;
    {
      // The invocation is gone before the wait below, so an answer cannot rely on it still
      // existing.
      shell::Invocation inv{std::string(name), std::move(args), b.app, box.responder()};
      row.body(inv);
    }
    EXPECT_TRUE(box.wait(1s)) << name;
    return {box.ok(), box.value()};
  }
  // An unknown name fails the test but still returns a refusal, so the caller's own checks run on.
  ADD_FAILURE() << "no row " << name;
  return {false, nullptr};
}

TEST(WorkerCommands, RowsAreTheFourTaskCommands) {
  std::vector<std::string> names;
  for (const auto& row : command_rows()) {
    names.emplace_back(row.name);
    EXPECT_EQ(row.mode, shell::RunMode::Task) << row.name;
    EXPECT_NE(row.body, nullptr);
  }
  // Comparing whole vectors pins the order too: adding, removing or moving a row fails here.
  EXPECT_EQ(names, (std::vector<std::string>{"worker_request", "worker_stop", "worker_alive", "worker_restart"}));
}

TEST(WorkerCommands, AnswersWithoutAWorker) {
  Scratch s;
  Bridge b(s.resources, options_with(s.env({})));
  // A valid envelope passes the request check, so the missing worker is what gets reported.
  Answer a = run(b, "worker_request", {{"line", envelope("a")}});
  EXPECT_FALSE(a.ok);
  EXPECT_EQ(a.value, "worker is not running");

  a = run(b, "worker_request", nlohmann::json::object());
  EXPECT_FALSE(a.ok);
  EXPECT_EQ(a.value,
            "invalid args `line` for command `worker_request`: command worker_request missing required key line");

  a = run(b, "worker_request", {{"line", 5}});
  EXPECT_FALSE(a.ok);
  EXPECT_TRUE(a.value.is_string());

  // There is still no worker, yet the answer concerns the envelope: the line is checked before a
  // worker is looked for.
  a = run(b, "worker_request", {{"line", "{}"}});
  EXPECT_FALSE(a.ok);
  EXPECT_EQ(a.value, "request rejected: invalid envelope");

  a = run(b, "worker_alive");
  EXPECT_TRUE(a.ok);
  EXPECT_EQ(a.value, false);

  // Stopping with nothing to stop is a success with a null value, not an error.
  a = run(b, "worker_stop");
  EXPECT_TRUE(a.ok);
  EXPECT_EQ(a.value, nullptr);

  a = run(b, "worker_restart");
  EXPECT_FALSE(a.ok);
  EXPECT_EQ(a.value, "no python3 found (set TFD_PYTHON)");
}

TEST(WorkerCommands, RestartStopsTheOldWorkerAndStartsTheNext) {
  Scratch s;
  auto env = std::make_shared<Environment>(s.env(s.script("py", "echo ready; exec cat")));
  auto options = options_with({});
  // The lambda reads `*env` at each call, so a change made between two restarts reaches the next
  // start.
  options.environment = [env] { return *env; };
  Bridge b(s.resources, std::move(options));

  Answer a = run(b, "worker_restart");  // with no worker: simply starts one
  EXPECT_TRUE(a.ok);
  EXPECT_EQ(a.value, nullptr);
  EXPECT_EQ(b.generation(), 1u);
  EXPECT_EQ(run(b, "worker_alive").value, true);

  a = run(b, "worker_request", {{"line", envelope("a")}});
  EXPECT_TRUE(a.ok);
  EXPECT_EQ(a.value, nullptr);
  EXPECT_TRUE(b.wait_message(envelope("a")));

  a = run(b, "worker_restart");
  EXPECT_TRUE(a.ok);
  EXPECT_EQ(b.generation(), 2u);

  // A restart whose start fails leaves no worker.
  env->unset("TFD_PYTHON");
  a = run(b, "worker_restart");
  EXPECT_FALSE(a.ok);
  EXPECT_EQ(a.value, "no python3 found (set TFD_PYTHON)");
  EXPECT_EQ(run(b, "worker_alive").value, false);

  ASSERT_TRUE(b.readers_done());
  EXPECT_TRUE(b.exits().empty()) << "workers the program ends send no exit event";
  EXPECT_TRUE(no_children());
}

// Throwing while the guard is alive makes unwinding release the lock during an exception, which is
// what poisons it. The lock can still be taken afterwards; the commands are what refuse to go on.
void poison(Worker& worker) {
  try {
    auto running = worker.core().running.lock();
    throw std::runtime_error("a holder fails");
  } catch (const std::runtime_error&) {
  }
}

TEST(WorkerCommands, APoisonedLockIsReportedAndStopsNothing) {
  Scratch s;
  Bridge b(s.resources, options_with(s.env(s.script("py", "echo ready; exec cat"))));
  ASSERT_TRUE(b.start().ok());
  ASSERT_TRUE(b.wait_message("ready"));
  poison(*b.worker);

  EXPECT_EQ(run(b, "worker_request", {{"line", envelope("a")}}).value, "worker lock poisoned");
  // The line check needs no lock, so a bad line gets its usual refusal even now.
  EXPECT_EQ(run(b, "worker_request", {{"line", ""}}).value, "request rejected: not JSON");
  EXPECT_EQ(run(b, "worker_alive").value, false);
  Answer a = run(b, "worker_stop");
  EXPECT_TRUE(a.ok);
  a = run(b, "worker_restart");
  EXPECT_FALSE(a.ok);
  EXPECT_EQ(a.value, "worker lock poisoned");

  // Nothing was stopped: the worker still runs and is still recorded. When
  // its output ends, the reader leaves it alone and sends no exit event.
  const pid_t pid = (*b.worker->core().running.lock())->pid;
  // Signal 0 delivers nothing; it only asks whether the pid exists.
  EXPECT_EQ(::kill(pid, 0), 0);
  (*b.worker->core().running.lock())->input.reset();  // cat ends at the end of its input
  ASSERT_TRUE(b.readers_done());
  EXPECT_TRUE(b.exits().empty());
  // Nobody owns the process now; the test reaps it.
  int status = 0;
  // Getting the pid back proves that neither the stop, the restart nor the reader had reaped the
  // process.
  EXPECT_EQ(::waitpid(pid, &status, 0), pid);
  // The record names a process that is already reaped, so it is cleared before the bridge is
  // destroyed.
  b.worker->core().running.lock()->reset();
}

TEST(WorkerCommands, RestartsRacingRequestsNeverMixLines) {
  Scratch s;
  Bridge b(s.resources, options_with(s.env(s.script("py", "exec cat"))));
  ASSERT_TRUE(b.start().ok());
  std::atomic<bool> done{false};
  std::atomic<int> written{0};
  std::mutex mutex;
  std::map<std::string, std::string> sent;  // id -> line
  std::set<std::string> odd_answers;
  std::vector<std::thread> senders;
  for (int t = 0; t < 3; ++t) {
    senders.emplace_back([&, t] {
      for (int i = 0; !done; ++i) {
        const std::string id = std::to_string(t) + "-" + std::to_string(i);
        // With 6000 letters of padding a line exceeds the size a pipe writes atomically (4096
        // bytes on Linux), so writes without a lock could interleave. Each sender pads with its
        // own letter.
        const std::string line = envelope(id, ",\"pad\":\"" + std::string(6000, static_cast<char>('a' + t)) + "\"");
        {
          std::lock_guard lock(mutex);
          // Recorded before the request, because even a request that fails may leave part of its
          // line with a worker.
          sent[id] = line;
        }
        const Answer a = run(b, "worker_request", {{"line", line}});
        if (a.ok) {
          ++written;
        } else if (a.value != "worker is not running") {
          std::lock_guard lock(mutex);
          odd_answers.insert(a.value.dump());
        }
      }
    });
  }
  constexpr int kRestarts = 6;
  std::thread other_restarter([&] {
    for (int i = 0; i < kRestarts / 2; ++i) EXPECT_TRUE(run(b, "worker_restart").ok);
  });
  for (int i = 0; i < kRestarts / 2; ++i) {
    EXPECT_TRUE(run(b, "worker_restart").ok);
    // The pause gives the senders time to get lines through between restarts.
    std::this_thread::sleep_for(20ms);
  }
  other_restarter.join();
  done = true;
  for (auto& th : senders) th.join();

  EXPECT_TRUE(odd_answers.empty()) << ::testing::PrintToString(odd_answers);
  EXPECT_GT(written.load(), 0);
  EXPECT_TRUE(b.worker->alive());
  const auto generation = b.generation();
  ASSERT_TRUE(generation.has_value());
  // Overlapping restarts may share one new worker, as a start changes nothing while one runs. With
  // 6 restarts in two threads of 3, the generation lies between 1 + 3 = 4 and 1 + 6 = 7.
  EXPECT_GE(*generation, 1u + kRestarts / 2);
  EXPECT_LE(*generation, 1u + kRestarts);
  b.worker->stop();
  ASSERT_TRUE(b.readers_done());

  // Every message is one request line, never a mix of two. A write that a
  // stop cut short may leave the start of a line as the last thing a stopped
  // worker reads, at most once per stopped worker.
  auto starts_some_line = [&](const std::string& m) {
    for (const auto& [id, line] : sent) {
      if (line.compare(0, m.size(), m) == 0) return true;
    }
    return false;
  };
  int fragments = 0;
  for (const auto& m : b.messages()) {
    const std::string head = R"({"v":1,"id":")";
    // Cuts the id out of the message. The head is 13 characters, so for id `2-14` the closing
    // quote is at 17 and `substr(13, 4)` gives the id. A message cut before that quote has no id
    // and goes to the prefix search.
    const std::size_t id_end = m.size() > head.size() ? m.find('"', head.size()) : std::string::npos;
    const auto it = id_end == std::string::npos ? sent.end() : sent.find(m.substr(head.size(), id_end - head.size()));
    if (it != sent.end() && it->second == m) continue;
    EXPECT_TRUE(starts_some_line(m)) << "not a line, nor the start of one: " << m.substr(0, 60);
    ++fragments;
  }
  // Six restarts and the final stop end at most seven workers, each allowed one fragment.
  EXPECT_LE(fragments, kRestarts + 1);
  EXPECT_TRUE(b.exits().empty());
  EXPECT_TRUE(no_children());
}

}  // namespace
}  // namespace fc::worker
