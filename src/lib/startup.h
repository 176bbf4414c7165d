// The program's start-up sequence.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>

#include <pthread.h>

#include "base/result.h"
#include "cloud/cloud.h"
#include "shell/app.h"
#include "shell/context.h"

namespace fc::lib {

inline constexpr std::size_t CONTEXT_STACK_SIZE = 8 * 1024 * 1024;

// What start-up calls on; tests replace single steps to provoke failures.
struct StartupSteps {
  std::function<Result<shell::Builder>()> shell_defaults;
  std::function<Result<std::shared_ptr<cloud::Cloud>>()> make_cloud;
  std::function<shell::GeneratedContext()> build_context;
  std::function<int(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*)> create_thread;
  std::function<Result<std::unique_ptr<shell::App>>(shell::Builder&, shell::GeneratedContext)> build_app;

  static StartupSteps product();
};

// The process-start rules: closed standard descriptors reopened on
// /dev/null, SIGPIPE ignored.
void prepare_process();

// Builds the generated configuration on its own thread with an 8 MiB stack.
// Ends the program (status 101) when the thread cannot start or fails.
shell::GeneratedContext build_context_on_thread(const StartupSteps& steps);

// Assembles the shell and runs it; never returns.
[[noreturn]] void run();
[[noreturn]] void run_with(const StartupSteps& steps);

// Writes `message` and a line end to standard error and ends the program
// with status 101.
[[noreturn]] void fatal(const std::string& message);

}  // namespace fc::lib
