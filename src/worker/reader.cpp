#include "worker/reader.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <optional>

#include <nlohmann/json.hpp>

#include "base/utf8.h"
#include "worker/process.h"
#include "worker/worker.h"

namespace fc::worker {

namespace {

void emit_quietly(shell::AppHandle& app, std::string_view event, const nlohmann::json& payload) {
  try {
    app.emit(event, payload);
  } catch (...) {
    // A failed emit loses this event only; reading goes on.
  }
}

// After the output has ended: reaps the worker when this reader owns it and
// tells the page how it ended.
void finish_worker(const shell::AppHandlePtr& app, std::uint64_t generation) {
  std::optional<RunningWorker> mine;
  if (auto worker = app->try_state<Worker>()) {
    auto running = worker->core().running.lock();
    if (running.poisoned()) return;
    // No record, or another generation: the program stopped or replaced this
    // worker, and whoever did so reaps it.
    if (!running->has_value() || (*running)->generation != generation) return;
    mine = std::move(*running);
    running->reset();
  }
  if (!mine) return;

  const WatchResult watch = watch_for_end(mine->pid, kReapGrace, kWorkerPoll, /*stop_on_failure=*/true);
  std::optional<int> code;
  if (watch.ended) {
    code = exit_status(watch.status);
  } else if (!watch.gone) {
    code = kill_and_reap(mine->pid);
  }
  mine->input.reset();
  emit_quietly(*app, "worker://exit", code ? nlohmann::json(*code) : nlohmann::json(nullptr));
}

}  // namespace

void append_message_text(std::string& out, std::string_view raw) {
  // Carriage returns and line feeds are never part of a multi-byte sequence,
  // so trimming the bytes first gives the same text as trimming after decoding.
  while (!raw.empty() && (raw.back() == '\n' || raw.back() == '\r')) raw.remove_suffix(1);
  append_utf8_lossy(out, raw);
}

void read_worker_output(WorkerReader reader) {
  {
    const auto buffer = std::make_unique<char[]>(kReadChunk);
    LineSplitter lines;
    // One payload, refilled for every line: its text keeps its capacity.
    nlohmann::json payload = std::string();
    auto send = [&](std::string_view raw) {
      auto& text = payload.get_ref<std::string&>();
      text.clear();
      append_message_text(text, raw);
      if (!text.empty()) emit_quietly(*reader.app, "worker://message", payload);
    };
    const int out = reader.output.get();
    std::size_t drain_left = 0;  // while the worker has ended: bytes still taken
    bool draining = false;
    for (;;) {
      // Back-pressure: while the page has not taken what was sent, the rest
      // stays in the pipe, and a worker that writes faster waits on it.
      reader.app->wait_for_event_room();
      const std::size_t ask = draining ? std::min(kReadChunk, drain_left) : kReadChunk;
      const ssize_t n = ask == 0 ? 0 : ::read(out, buffer.get(), ask);
      if (n > 0) {
        if (draining) drain_left -= static_cast<std::size_t>(n);
        lines.feed(buffer.get(), static_cast<std::size_t>(n), send);
        continue;
      }
      if (n == 0) {  // end of file, or the worker has ended and its output is drained
        lines.finish(send);
        break;
      }
      if (errno == EINTR) continue;
      if (errno != EAGAIN && errno != EWOULDBLOCK) {
        lines.drop();
        break;
      }
      if (draining) {
        lines.finish(send);
        break;
      }
      // Nothing to read: wait for output, or for the worker's end.
      pollfd fds[2] = {{out, POLLIN, 0}, {reader.pidfd.get(), POLLIN, 0}};
      const int ready = ::poll(fds, reader.pidfd ? 2 : 1, -1);
      if (ready < 0) {
        if (errno == EINTR) continue;
        lines.drop();
        break;
      }
      if (fds[0].revents == 0 && fds[1].revents != 0) {
        // Everything the worker wrote is in the pipe by now.
        draining = true;
        drain_left = kDrainMax;
      }
    }
  }
  finish_worker(reader.app, reader.generation);
  reader.output.reset();
  reader.pidfd.reset();
  reader.app.reset();  // last: whoever waits for the handle finds the descriptors closed
}

}  // namespace fc::worker
