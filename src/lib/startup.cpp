#include "lib/startup.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <optional>

#include "base/os_error.h"
#include "config/generated_context.h"
#include "lib/dispatch.h"
#include "lib/hooks.h"
#include "lib/product_plugins.h"
#include "lib/test_aids.h"
#include "worker/worker.h"

namespace fc::lib {

namespace {

constexpr const char* kContextFailedLine = "failed to build the generated context";

// The shell's plugins, in registration order. Their functions come with the
// plugins themselves; each takes its settings from the configuration.
std::vector<shell::Plugin> default_plugins() { return product_plugins(); }

struct ContextJob {
  const StartupSteps* steps;
  std::optional<shell::GeneratedContext> result;
};

}  // namespace

StartupSteps StartupSteps::product() {
  StartupSteps s;
  s.shell_defaults = [] { return shell::Builder::with_defaults(); };
  s.make_cloud = []() -> Result<std::shared_ptr<cloud::Cloud>> {
#ifdef FC_TEST_AUTOMATION
    const TestAids& aids = test_aids();
    if (aids.cloud_url) return cloud::Cloud::create_with_test_aids(*aids.cloud_url, aids.loopback_trust);
#endif
    return cloud::Cloud::create();
  };
  s.build_context = [] { return config::build_context(); };
  s.create_thread = [](pthread_t* t, const pthread_attr_t* a, void* (*fn)(void*), void* arg) {
    return pthread_create(t, a, fn, arg);
  };
  s.build_app = [](shell::Builder& b, shell::GeneratedContext ctx) { return b.build(std::move(ctx)); };
  return s;
}

void fatal(const std::string& message) {
  std::fprintf(stderr, "%s\n", message.c_str());
  std::fflush(stderr);
  std::fflush(stdout);
  _exit(101);
}

void prepare_process() {
  int devnull = -1;
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    if (devnull < 0) {
      // The lowest free descriptor is `fd` itself.
      devnull = open("/dev/null", O_RDWR);
      if (devnull != fd) std::abort();
    } else if (dup2(devnull, fd) != fd) {
      std::abort();
    }
  }
  std::signal(SIGPIPE, SIG_IGN);
}

shell::GeneratedContext build_context_on_thread(const StartupSteps& steps) {
  ContextJob job{&steps, std::nullopt};
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, CONTEXT_STACK_SIZE);
  pthread_t thread;
  auto body = [](void* arg) -> void* {
    auto* j = static_cast<ContextJob*>(arg);
    pthread_setname_np(pthread_self(), "build-context");
    try {
      j->result = j->steps->build_context();
    } catch (...) {
      j->result.reset();
    }
    return nullptr;
  };
  int rc = steps.create_thread(&thread, &attr, body, &job);
  pthread_attr_destroy(&attr);
  if (rc != 0) fatal("unable to create thread with 8MiB stack: " + os_error_text(rc));
  pthread_join(thread, nullptr);
  if (!job.result) {
    std::fprintf(stderr, "%s\n", kContextFailedLine);
    std::fflush(stderr);
    _exit(101);
  }
  return std::move(*job.result);
}

void run() { run_with(StartupSteps::product()); }

void run_with(const StartupSteps& steps) {
  prepare_process();

  // 1. The shell's defaults (page bindings and their per-launch key).
  auto builder = steps.shell_defaults();
  if (!builder) fatal(builder.error());
  shell::Builder& b = builder.value();

  // 2. Plugins, in order, and the platform layers the shell uses itself.
  for (auto& p : default_plugins()) b.plugin(std::move(p));
  b.layers(shell_layers());

  // 3. The empty Worker.
  b.manage(std::make_shared<worker::Worker>());

  // 4-5. The Cloud record.
  auto cloud = steps.make_cloud();
  if (!cloud) fatal("http client: \"" + cloud.error() + "\"");
  b.manage(cloud.value());

  // 6-7. The command handler and the setup hook.
  b.invoke_handler(&dispatch_command);
  b.setup(&on_setup);

  // 8. The generated configuration, on its own thread.
  shell::GeneratedContext context = build_context_on_thread(steps);

  // 9. The application.
  auto app = steps.build_app(b, std::move(context));
  if (!app) fatal("failed to build Feltcompass: " + app.error());

  // 10. The event loop.
  app.value()->run(&on_exit);
  __builtin_unreachable();
}

}  // namespace fc::lib
