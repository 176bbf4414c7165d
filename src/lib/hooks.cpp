#include "lib/hooks.h"

#include <cstdio>

#include "worker/worker.h"

namespace fc::lib {

void on_setup(const shell::AppHandlePtr& app) {
  // The hook works on a clone of its own, as the shell hands one to commands.
  shell::AppHandlePtr handle = app;  // NOLINT(performance-unnecessary-copy-initialization)
  auto worker = handle->try_state<worker::Worker>();
  if (!worker) return;
  if (auto status = worker->start(handle); !status) {
    std::fprintf(stderr, "worker start failed: %s\n", status.error().c_str());
    std::fflush(stderr);
  }
}

void on_exit(const shell::AppHandlePtr& app, shell::RunEvent event) {
  if (event != shell::RunEvent::Exit) return;
  if (auto worker = app->try_state<worker::Worker>()) worker->stop();
}

}  // namespace fc::lib
