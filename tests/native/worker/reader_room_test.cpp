// A worker that writes faster than the page takes its lines: the output
// reader holds off at the script queue's bound, the rest waits in the pipe
// (and the worker on it), and every line still arrives, in order.
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>

#include "shell/builtins.h"
#include "shell/events.h"
#include "shell/script_queue.h"
#include "worker/reader.h"
#include "worker_support.h"

namespace fc::worker {
namespace {

using namespace fc::testing::worker_support;

// Delivers events the way the shell does: listeners, then the script queue.
class QueueApp : public fc::testing::FakeApp {
 public:
  void emit(std::string_view event, const nlohmann::json& payload) override {
    shell::queue_event(events, scripts, event, payload);
  }
  void wait_for_event_room() override { scripts.wait_for_room(); }

  shell::EventHub events;
  shell::ScriptQueue scripts{[] {}, /*bound=*/64 * 1024};
};

TEST(WorkerOutput, AFloodWaitsInThePipeAtTheQueuesBoundAndArrivesWhole) {
  constexpr std::size_t kLines = 20'000;
  constexpr std::size_t kBound = 64 * 1024;
  auto app = std::make_shared<QueueApp>();
  app->events.listen("worker://message", 1, "main");

  int p[2];
  ASSERT_EQ(::pipe2(p, O_CLOEXEC), 0);
  UniqueFd read_end(p[0]), write_end(p[1]);
  ASSERT_EQ(::fcntl(read_end.get(), F_SETFL, O_NONBLOCK), 0);

  std::atomic<bool> written{false}, read_all{false};
  std::thread worker([fd = std::move(write_end), &written] {
    std::string line;
    for (std::size_t i = 0; i < kLines; ++i) {
      line = "line-" + std::to_string(i) + ' ' + std::string(90, 'x') + '\n';
      for (std::size_t off = 0; off < line.size();) {
        const ssize_t n = ::write(fd.get(), line.data() + off, line.size() - off);
        if (n <= 0) return;
        off += static_cast<std::size_t>(n);
      }
    }
    written = true;
  });
  std::thread reader([app, fd = std::move(read_end), &read_all]() mutable {
    read_worker_output(WorkerReader{app, std::move(fd), 1, UniqueFd()});
    read_all = true;
  });

  // Nobody runs the page's batches yet: the reader must stop at the bound.
  const auto held = [&] { return app->scripts.waiting() == 1 && app->scripts.size() >= kBound; };
  ASSERT_TRUE(wait_until([&] { return held() || written; }));
  ASSERT_TRUE(held()) << "the reader read on past the bound";
  EXPECT_LE(app->scripts.size(), kBound + 64 * 1024) << "at most one read's lines past the bound";
  EXPECT_FALSE(written) << "the worker waits on the full pipe";

  // The page runs what waits, batch after batch: nothing is lost.
  std::string delivered;
  while (!(read_all && app->scripts.size() == 0)) {
    auto batches = app->scripts.take();
    if (batches.empty()) {
      ASSERT_TRUE(wait_until([&] { return read_all || app->scripts.size() > 0; }));
      continue;
    }
    for (auto& b : batches) {
      EXPECT_LE(b.script.size(), kBound + 64 * 1024 + 64);
      delivered += b.script;
      app->scripts.finished(b.window);
    }
  }
  worker.join();
  reader.join();
  std::size_t at = 0;
  for (std::size_t i = 0; i < kLines; ++i) {
    at = delivered.find("\"line-" + std::to_string(i) + ' ', at);
    ASSERT_NE(at, std::string::npos) << "line " << i << " missing or out of order";
  }
}

}  // namespace
}  // namespace fc::worker
