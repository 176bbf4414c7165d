// The page's worker commands. Each runs as a task, reads its arguments first,
// then the Worker, and answers once; failure answers are plain texts.
#include <array>
#include <memory>

#include <nlohmann/json.hpp>

#include "worker/worker.h"

namespace fc::worker {

namespace {

constexpr std::string_view kStateNotManaged = "state not managed: Worker";

// Null both when the invocation has no app and when no Worker is managed; the commands refuse both
// with the same text.
std::shared_ptr<Worker> worker_of(shell::Invocation& inv) { return inv.app ? inv.app->try_state<Worker>() : nullptr; }

// Success resolves with JSON null; a failure rejects with the error text as a JSON string.
void answer(shell::Invocation& inv, const Status& status) {
  if (status) {
    inv.responder.resolve(nullptr);
  } else {
    inv.responder.reject(nlohmann::json(status.error()));
  }
}

void worker_request(shell::Invocation& inv) {
  auto line = shell::arg_string(inv, "line");
  // The argument is checked before the Worker is looked up, so a bad `line` is what the page hears
  // of even when no Worker is managed.
  if (!line) return inv.responder.reject(nlohmann::json(line.error()));
  auto worker = worker_of(inv);
  if (!worker) return inv.responder.reject(nlohmann::json(kStateNotManaged));
  answer(inv, worker->request(*line));
}

void worker_stop(shell::Invocation& inv) {
  auto worker = worker_of(inv);
  if (!worker) return inv.responder.reject(nlohmann::json(kStateNotManaged));
  worker->stop();
  inv.responder.resolve(nullptr);
}

void worker_alive(shell::Invocation& inv) {
  auto worker = worker_of(inv);
  if (!worker) return inv.responder.reject(nlohmann::json(kStateNotManaged));
  inv.responder.resolve(worker->alive());
}

void worker_restart(shell::Invocation& inv) {
  const shell::AppHandlePtr app = inv.app;
  auto worker = worker_of(inv);
  if (!worker) return inv.responder.reject(nlohmann::json(kStateNotManaged));
  // The stop has to return before the start begins, and only the result of start() decides the
  // answer.
  worker->stop();
  answer(inv, worker->start(app));
}

constexpr std::array<shell::CommandRow, 4> kRows = {{
    {"worker_request", shell::RunMode::Task, &worker_request},
    {"worker_stop", shell::RunMode::Task, &worker_stop},
    {"worker_alive", shell::RunMode::Task, &worker_alive},
    {"worker_restart", shell::RunMode::Task, &worker_restart},
}};

}  // namespace

// The span points into kRows, which has static storage, so callers may keep it for the program's
// whole life.
std::span<const shell::CommandRow> command_rows() { return kRows; }

}  // namespace fc::worker
