// Starting a program in place of this process, in a forked child.
#include "platform/replace_process.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace fc::platform {
namespace {

// Forks, replaces the child by `program` with `arguments`, and answers the
// child's exit status (the child ends with 99 when the replacement fails).
int status_of(const std::string& program, const std::vector<std::string>& arguments) {
  const pid_t child = ::fork();
  if (child == 0) {
    (void)replace_process(program, arguments);
    ::_exit(99);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(ReplaceProcessTest, RunsTheProgramWithItsArguments) {
  EXPECT_EQ(status_of("/bin/sh", {"-c", "exit 7"}), 7);
  // Without arguments the program gets only its own name.
  EXPECT_EQ(status_of("/bin/true", {}), 0);
}

TEST(ReplaceProcessTest, AMissingProgramIsReportedWithItsOsError) {
  EXPECT_EQ(status_of("/nonexistent/feltcompass", {}), 99);
  const std::string error = replace_process("/nonexistent/feltcompass");
  EXPECT_NE(error.find("(os error 2)"), std::string::npos) << error;
}

}  // namespace
}  // namespace fc::platform
