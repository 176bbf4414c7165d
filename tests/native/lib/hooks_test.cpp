#include "lib/hooks.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "support/fake_app.h"
#include "support/temp_dir.h"
#include "worker/worker.h"

namespace fc::lib {
namespace {

// Resources with an empty worker folder, the worker's working directory.
struct Resources : testing::TempDir {
  Resources() : TempDir("fc-hooks") { std::filesystem::create_directories(path() / "worker"); }
};

std::shared_ptr<testing::FakeApp> app_with_worker(const Resources& resources, worker::WorkerOptions options) {
  auto app = std::make_shared<testing::FakeApp>(resources.path());
  app->state().manage(std::make_shared<worker::Worker>(std::move(options)));
  return app;
}

TEST(Hooks, FailedWorkerStartCostsOneLineAndTheProgramRunsOn) {
  worker::WorkerOptions options;
  options.environment = [] { return worker::Environment({"HOME=/tmp"}); };
  options.system_pythons = {"/nonexistent/python3"};
  Resources resources;
  auto app = app_with_worker(resources, options);
  ::testing::internal::CaptureStderr();
  on_setup(app);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "worker start failed: no python3 found (set TFD_PYTHON)\n");
  EXPECT_FALSE(app->try_state<worker::Worker>()->alive());
  EXPECT_TRUE(app->events().empty());
}

TEST(Hooks, OnlyTheFinalExitEventStopsTheWorker) {
  Resources resources;
  // A worker that reads until its input ends (whatever its arguments), with
  // its data root in the test's folder.
  const auto script = resources.path() / "reader.sh";
  { std::ofstream(script) << "#!/bin/sh\nexec cat >/dev/null\n"; }
  std::filesystem::permissions(script, std::filesystem::perms::owner_all);
  worker::WorkerOptions options;
  options.environment = [&resources, script] {
    return worker::Environment(
        {"TFD_DATA_ROOT=" + (resources.path() / "data").string(), "TFD_PYTHON=" + script.string()});
  };
  auto app = app_with_worker(resources, options);
  ::testing::internal::CaptureStderr();
  on_setup(app);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  auto w = app->try_state<worker::Worker>();
  ASSERT_TRUE(w->alive());
  on_exit(app, shell::RunEvent::ExitRequested);
  on_exit(app, shell::RunEvent::Ready);
  EXPECT_TRUE(w->alive());
  on_exit(app, shell::RunEvent::Exit);
  EXPECT_FALSE(w->alive());
  // No exit event for a worker the program ended: once its reader is done
  // (it lets go of its handle clone), no event came.
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (app.use_count() > 1 && std::chrono::steady_clock::now() < limit)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  ASSERT_EQ(app.use_count(), 1) << "the reader ended";
  EXPECT_TRUE(app->events().empty());
}

}  // namespace
}  // namespace fc::lib
