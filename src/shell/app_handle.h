// The application handle: what commands, hooks and worker threads hold to
// reach the running shell. Cloned by copying the shared pointer.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string_view>

#include <nlohmann/json.hpp>

#include "shell/runtime.h"
#include "shell/state.h"

namespace fc::shell {

class AppHandle {
 public:
  virtual ~AppHandle() = default;

  // Sends `payload` as event `event` to every page listener of it. Any thread.
  virtual void emit(std::string_view event, const nlohmann::json& payload) = 0;
  // Waits while the events on their way into the pages fill their bound, for
  // a producer that can hold off (the worker's output reader reads no more
  // until there is room). Returns at once once the program is exiting. Never
  // call it on the main thread.
  virtual void wait_for_event_room() {}

  virtual StateStore& state() = 0;
  virtual Runtime& runtime() = 0;

  // The folder of the installed resources (worker/, python/).
  virtual const std::filesystem::path& resource_dir() const = 0;

  // Runs `fn` on the main thread, soon. Any thread.
  virtual void run_on_main(std::function<void()> fn) = 0;

  // Looks up managed state of type T.
  template <class T>
  std::shared_ptr<T> try_state() {
    return state().try_get<T>();
  }
};

using AppHandlePtr = std::shared_ptr<AppHandle>;

}  // namespace fc::shell
