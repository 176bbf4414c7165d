#include "worker/worker.h"

#include <poll.h>

#include <exception>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "base/os_error.h"
#include "base/utf8.h"
#include "worker/gate.h"
#include "worker/process.h"
#include "worker/reader.h"

namespace fc::worker {

namespace {

constexpr std::string_view kNotReading = "worker write failed: the worker is not reading its input";

}  // namespace

Worker::~Worker() {
  // Only reached with a worker still recorded when the program never stopped
  // it; end it rather than leave it behind unreaped.
  auto running = core_.running.lock();
  if (running->has_value()) {
    (*running)->input.reset();
    kill_and_reap((*running)->pid);
    running->reset();
  }
}

Status Worker::start(const shell::AppHandlePtr& app) {
  auto running = core_.running.lock();
  if (running.poisoned()) return fail("worker lock poisoned");
  if (running->has_value()) return {};

  const std::filesystem::path& resources = app->resource_dir();
  if (resources.empty()) return fail("resource dir: the resource folder is unknown");

  Environment env = options_.environment ? options_.environment() : Environment::current();
  auto interpreter = choose_interpreter(env, resources, options_.system_pythons);
  if (!interpreter) return fail(std::move(interpreter.error()));

  SpawnRequest request;
  request.program = interpreter->program;
  request.args = interpreter->args;
  request.cwd = (resources / "worker").string();
  UniqueFd log = open_worker_log(env);
  request.stderr_fd = log.get();
  env.set("PYTHONDONTWRITEBYTECODE", "1");
  request.env = env.entries();

  auto spawned = spawn_child(request);
  log.reset();
  if (!spawned) {
    return fail("cannot start worker (" + utf8_lossy(request.program) + "): " + os_error_text(spawned.error()));
  }
  SpawnedChild child = std::move(spawned.value());
  if (!child.stdin_write || !child.stdout_read) {
    const bool no_stdin = !child.stdin_write;
    child.stdin_write.reset();
    kill_and_reap(child.pid);
    return fail(no_stdin ? "worker stdin unavailable" : "worker stdout unavailable");
  }

  // The counter changes only under the lock, so the generation is taken for
  // good once the reader exists: a failed start uses up no number.
  const std::uint64_t generation = core_.next_generation.load();
  try {
    std::thread(read_worker_output, WorkerReader{app, std::move(child.stdout_read), generation, std::move(child.pidfd)})
        .detach();
  } catch (const std::exception& e) {
    // The process already runs: end it, so nothing is left without an owner.
    child.stdin_write.reset();
    kill_and_reap(child.pid);
    const auto* sys = dynamic_cast<const std::system_error*>(&e);
    return fail(std::string("cannot start worker reader: ") + (sys ? os_error_text(sys->code().value()) : e.what()));
  }
  core_.next_generation.store(generation + 1);

  RunningWorker record;
  record.pid = child.pid;
  record.generation = generation;
  record.input = std::move(child.stdin_write);
  *running = std::move(record);
  return {};
}

void Worker::stop() {
  std::optional<RunningWorker> taken;
  core_.stops_waiting.fetch_add(1);
  {
    auto running = core_.running.lock();
    core_.stops_waiting.fetch_sub(1);
    if (running.poisoned() || !running->has_value()) return;
    taken = std::move(*running);
    running->reset();
  }
  taken->input.reset();  // the worker's request to end
  const WatchResult watch = watch_for_end(taken->pid, options_.stop_grace, kWorkerPoll, /*stop_on_failure=*/false);
  if (!watch.ended && !watch.gone) kill_and_reap(taken->pid);
}

bool Worker::alive() {
  auto running = core_.running.lock();
  return !running.poisoned() && running->has_value();
}

Status Worker::request(std::string_view line) {
  if (auto checked = check_request_line(line); !checked) return checked;
  auto running = core_.running.lock();
  if (running.poisoned()) return fail("worker lock poisoned");
  if (!running->has_value()) return fail("worker is not running");
  return write_line(**running, line);
}

Status Worker::write_line(RunningWorker& worker, std::string_view line) {
  // A worker that already let a line run out of time gets no second wait
  // while its pipe is still full: the lock is not held for it again.
  if (worker.stalled) {
    pollfd pfd{worker.input.get(), POLLOUT, 0};
    if (::poll(&pfd, 1, 0) == 0) return fail(std::string(kNotReading));
  }
  std::vector<std::string_view> parts;
  if (worker.cut_line) parts.push_back("\n");
  parts.push_back(line);
  parts.push_back("\n");
  std::size_t total = 0;
  for (const auto p : parts) total += p.size();

  const auto deadline = std::chrono::steady_clock::now() + options_.write_limit;
  const WriteOutcome out = write_parts(worker.input.get(), parts, deadline, &core_.stops_waiting);
  if (out.written > 0) worker.cut_line = out.written < total;
  switch (out.kind) {
    case WriteOutcome::Done: worker.stalled = false; return {};
    case WriteOutcome::TimedOut: worker.stalled = true; return fail(std::string(kNotReading));
    case WriteOutcome::Cancelled: return fail("worker is not running");
    case WriteOutcome::Error: break;
  }
  if (out.error == 0) return fail("worker write failed: failed to write whole buffer");
  return fail("worker write failed: " + os_error_text(out.error));
}

}  // namespace fc::worker
