// Helpers for the worker bridge tests: a scratch folder with a resource tree,
// small shell scripts that stand in for the worker, and counters of the
// process's threads, descriptors and children.
#pragma once

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "shell/command.h"  // before fake_app.h, which uses the responder
#include "support/fake_app.h"
#include "support/files.h"
#include "support/temp_dir.h"
#include "worker/launch.h"
#include "worker/worker.h"

namespace fc::testing::worker_support {

namespace fs = std::filesystem;

// U+FFFD in UTF-8: what an ill-formed byte sequence reads as.
inline const std::string kFffd = "\xEF\xBF\xBD";
using namespace std::chrono_literals;

inline bool wait_until(const std::function<bool()>& pred, std::chrono::milliseconds timeout = 60s) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  while (!pred()) {
    if (std::chrono::steady_clock::now() >= end) return false;
    std::this_thread::sleep_for(5ms);
  }
  return true;
}

inline std::size_t count_entries(const char* dir) {
  std::size_t n = 0;
  if (DIR* d = ::opendir(dir)) {
    while (const dirent* e = ::readdir(d)) {
      if (e->d_name[0] != '.') ++n;
    }
    ::closedir(d);
  }
  return n;
}

inline std::size_t open_fd_count() { return count_entries("/proc/self/fd"); }
inline std::size_t thread_count() { return count_entries("/proc/self/task"); }

// True when the process has no child at all, running or unreaped.
inline bool no_children() {
  siginfo_t info{};
  return ::waitid(P_ALL, 0, &info, WEXITED | WNOHANG | WNOWAIT) == -1 && errno == ECHILD;
}

using fc::testing::TempDir;

// Writes an executable /bin/sh script.
inline fs::path write_script(const fs::path& file, const std::string& body) {
  fs::create_directories(file.parent_path());
  {
    std::ofstream out(file, std::ios::trunc);
    out << "#!/bin/sh\n" << body << "\n";
  }
  ::chmod(file.c_str(), 0755);
  return file;
}

using fc::testing::read_file;

// A scratch resource folder ("worker" inside it), a data root, and a bin
// folder for fake interpreters.
struct Scratch {
  TempDir dir;
  fs::path resources = dir.path() / "res";
  fs::path data_root = dir.path() / "data";
  fs::path bin = dir.path() / "bin";
  Scratch() { fs::create_directories(resources / "worker"); }

  fs::path script(const std::string& name, const std::string& body) { return write_script(bin / name, body); }

  // The program's environment with TFD_PYTHON (unless empty) and
  // TFD_DATA_ROOT aimed at this scratch folder.
  fc::worker::Environment env(const fs::path& python) const {
    auto env = fc::worker::Environment::current();
    env.unset("TFD_PYTHON");
    if (!python.empty()) env.set("TFD_PYTHON", python.string());
    env.set("TFD_DATA_ROOT", data_root.string());
    return env;
  }
};

inline fc::worker::WorkerOptions options_with(fc::worker::Environment env,
                                              std::chrono::milliseconds write_limit = 5000ms) {
  fc::worker::WorkerOptions options;
  options.environment = [env = std::move(env)] { return env; };
  options.system_pythons = {};
  options.write_limit = write_limit;
  return options;
}

// The same with a stop grace of its own.
inline fc::worker::WorkerOptions options_with_grace(fc::worker::Environment env, std::chrono::milliseconds stop_grace) {
  auto options = options_with(std::move(env));
  options.stop_grace = stop_grace;
  return options;
}

// An application with a Worker in its managed state.
struct Bridge {
  std::shared_ptr<FakeApp> app;
  std::shared_ptr<fc::worker::Worker> worker;

  Bridge(const fs::path& resources, fc::worker::WorkerOptions options)
      : app(std::make_shared<FakeApp>(resources)), worker(std::make_shared<fc::worker::Worker>(std::move(options))) {
    app->state().manage(worker);
  }

  // Stops any worker and waits until every reader has let the app go.
  ~Bridge() {
    worker->stop();
    worker.reset();
    EXPECT_TRUE(wait_until([&] { return app.use_count() == 1; }, 60s)) << "a reader thread is still running";
  }

  Status start() { return worker->start(app); }

  std::vector<std::string> messages() const {
    std::vector<std::string> out;
    for (const auto& e : app->events()) {
      if (e.name == "worker://message") out.push_back(e.payload.get<std::string>());
    }
    return out;
  }
  std::vector<nlohmann::json> exits() const {
    std::vector<nlohmann::json> out;
    for (const auto& e : app->events()) {
      if (e.name == "worker://exit") out.push_back(e.payload);
    }
    return out;
  }
  bool wait_message(const std::string& text, std::chrono::milliseconds timeout = 60s) {
    return app->wait_events(
        [&](const std::vector<EmittedEvent>& events) {
          for (const auto& e : events) {
            if (e.name == "worker://message" && e.payload == text) return true;
          }
          return false;
        },
        timeout);
  }
  bool wait_exit(std::chrono::milliseconds timeout = 60s) {
    return app->wait_events(
        [](const std::vector<EmittedEvent>& events) {
          for (const auto& e : events) {
            if (e.name == "worker://exit") return true;
          }
          return false;
        },
        timeout);
  }
  // Waits until every reader has ended (no exit event can come after that).
  bool readers_done(std::chrono::milliseconds timeout = 60s) {
    return wait_until([&] { return app.use_count() == 1; }, timeout);
  }

  std::optional<pid_t> pid() {
    auto running = worker->core().running.lock();
    if (running.poisoned() || !running->has_value()) return std::nullopt;
    return (*running)->pid;
  }
  std::optional<std::uint64_t> generation() {
    auto running = worker->core().running.lock();
    if (running.poisoned() || !running->has_value()) return std::nullopt;
    return (*running)->generation;
  }
};

inline std::string envelope(const std::string& id, const std::string& extra = "") {
  return R"({"v":1,"id":")" + id + R"(","method":"app.snapshot")" + extra + "}";
}

}  // namespace fc::testing::worker_support
