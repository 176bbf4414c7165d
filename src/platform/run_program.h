// Running a helper program and waiting for it.
#pragma once

#include <string>
#include <vector>

#include "base/result.h"

namespace fc::platform {

// How a finished program ended.
struct ProgramEnd {
  bool exited = false;  // false: ended by a signal
  int status = 0;       // exit status when `exited`
};

// Runs `program` (an absolute path, no shell) with `args`, sharing this
// process's standard input, output and error, and waits for it. The error
// is the OS error text when it cannot be started or waited for.
Result<ProgramEnd> run_and_wait(const std::string& program, const std::vector<std::string>& args);

// The system program that opens a URL with its handler.
const char* url_opener_program();

}  // namespace fc::platform
