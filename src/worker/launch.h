// What a worker start is made of: the environment it reads and hands on, the
// interpreter rule, and the worker's error log.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "base/unique_fd.h"

namespace fc::worker {

// A copy of a process environment ("NAME=value" entries, in order).
class Environment {
 public:
  Environment() = default;
  explicit Environment(std::vector<std::string> entries) : entries_(std::move(entries)) {}

  // The program's own environment, as it is now.
  static Environment current();

  // The value of the first entry named `name`, as getenv finds it.
  std::optional<std::string> get(std::string_view name) const;
  // Replaces every entry named `name` with one "name=value" at the end.
  void set(std::string_view name, std::string_view value);
  void unset(std::string_view name);

  const std::vector<std::string>& entries() const { return entries_; }

 private:
  std::vector<std::string> entries_;
};

inline constexpr std::string_view kResourcePython = "python/bin/python3.13";
inline const std::vector<std::string>& default_system_pythons() {
  static const std::vector<std::string> list = {"/opt/homebrew/bin/python3", "/usr/local/bin/python3",
                                                "/usr/bin/python3"};
  return list;
}

// The settings a Worker starts and feeds its workers with. The defaults are
// the product's; tests hand in their own environment and interpreter list.
struct WorkerOptions {
  // Where the start reads TFD_PYTHON, TFD_DATA_ROOT and HOME, and the
  // environment the worker inherits. Empty: the program's own, read anew at
  // every start.
  std::function<Environment()> environment;
  std::vector<std::string> system_pythons = default_system_pythons();
  // How long one request line may wait for a worker that does not read its
  // input before the request fails.
  std::chrono::milliseconds write_limit{5000};
  // How long a stop waits for the worker to end after closing its input,
  // before it kills it.
  std::chrono::milliseconds stop_grace{10000};
};

struct Interpreter {
  std::string program;
  std::vector<std::string> args;
};

// The interpreter rule: TFD_PYTHON (set, even empty), else the resource
// interpreter when no TFD_PYTHON is set, else the first system interpreter
// that exists; else "no python3 found (set TFD_PYTHON)".
Result<Interpreter> choose_interpreter(const Environment& env, const std::filesystem::path& resource_dir,
                                       const std::vector<std::string>& system_pythons);

// The folder the worker log goes in (data root + "logs"), or nullopt when the
// worker shares the program's standard error: no HOME and no TFD_DATA_ROOT,
// or an older data folder stands in for a missing current one.
std::optional<std::filesystem::path> worker_log_folder(const Environment& env);

// Opens data root + "logs/worker-stderr.log" for appending (close-on-exec),
// making the folders it needs. Invalid when the worker shares the program's
// standard error, for any reason.
UniqueFd open_worker_log(const Environment& env);

}  // namespace fc::worker
