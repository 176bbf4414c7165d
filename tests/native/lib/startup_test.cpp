// Start-up failures end the program with status 101 and their message.
#include "lib/startup.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <stdexcept>

#include "config/generated_context.h"

namespace fc::lib {
namespace {

// Product steps with the last stage replaced by a failure, so a row that changes nothing else runs
// through the earlier real steps and still ends before a window opens.
StartupSteps steps_that_never_show_a_window() {
  StartupSteps s = StartupSteps::product();
  s.build_app = [](shell::Builder&, shell::GeneratedContext) -> Result<std::unique_ptr<shell::App>> {
    return fail("stopped by the test before the window");
  };
  return s;
}

TEST(StartupDeathTest, FailureRows) {
  // The threadsafe style starts the test binary afresh for the child instead of going on from a
  // bare fork, so threads already running in the parent cannot upset it.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  struct Case {
    const char* name;
    std::function<void(StartupSteps&)> change;
    const char* message;
  };
  // Each pattern is anchored at both ends, so the message must be all that reaches standard error;
  // one extra line of logging would fail the row.
  const Case cases[] = {
      {"random source",
       [](StartupSteps& s) { s.shell_defaults = []() -> Result<shell::Builder> { return fail("no random bytes"); }; },
       "^no random bytes\n$"},
      {"http client",
       [](StartupSteps& s) {
         s.make_cloud = []() -> Result<std::shared_ptr<cloud::Cloud>> { return fail("http client unavailable"); };
       },
       "^http client: \"http client unavailable\"\n$"},
      {"configuration thread",
       [](StartupSteps& s) {
         s.create_thread = [](pthread_t*, const pthread_attr_t*, void* (*)(void*), void*) { return EAGAIN; };
       },
       "^unable to create thread with 8MiB stack: Resource temporarily unavailable \\(os error 11\\)\n$"},
      {"configuration fault",
       [](StartupSteps& s) { s.build_context = []() -> shell::GeneratedContext { throw std::runtime_error("bad"); }; },
       "^failed to build the generated context\n$"},
      {"application", [](StartupSteps&) {}, "^failed to build Feltcompass: stopped by the test before the window\n$"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    StartupSteps steps = steps_that_never_show_a_window();
    c.change(steps);
    EXPECT_EXIT(run_with(steps), ::testing::ExitedWithCode(101), c.message);
  }
}

TEST(StartupDeathTest, NoDisplayFailsToBuildTheApplication) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The variables are removed inside the child, so the parent and later tests keep their display
  // settings.
  EXPECT_EXIT(
      {
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        run();
      },
      ::testing::ExitedWithCode(101), "^failed to build Feltcompass: cannot open display: \n$");
}

TEST(StartupDeathTest, ClosedStandardErrorIsReopenedOnDevNull) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The child has no usable standard error to report on, so the exit status carries the result: 7
  // when descriptor 2 is open on the null device, 1 otherwise. Comparing st_rdev identifies the
  // device itself, whatever path it was opened by.
  auto probe = [] {
    close(2);
    prepare_process();
    struct stat err {};
    struct stat null {};
    bool same = fstat(2, &err) == 0 && stat("/dev/null", &null) == 0 && err.st_rdev == null.st_rdev;
    _exit(same ? 7 : 1);
  };
  EXPECT_EXIT(probe(), ::testing::ExitedWithCode(7), "");
}

TEST(Startup, ConfigurationIsBuiltOnAnEightMegabyteStack) {
  StartupSteps steps = StartupSteps::product();
  std::size_t seen = 0;
  steps.build_context = [&seen] {
    pthread_attr_t attr;
    // This asks about the running thread, so the size is that of the stack build_context really
    // gets, not the one requested. The lambda writes to a local of the test by reference, which
    // holds because build_context_on_thread returns the finished context before seen is read.
    pthread_getattr_np(pthread_self(), &attr);
    pthread_attr_getstacksize(&attr, &seen);
    pthread_attr_destroy(&attr);
    return config::build_context();
  };
  auto context = build_context_on_thread(steps);
  EXPECT_EQ(context.identity.product_name, "Feltcompass");
  EXPECT_GE(seen, CONTEXT_STACK_SIZE);
}

}  // namespace
}  // namespace fc::lib
