// A pipe for the benchmarks, both ends owned.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>

#include "base/unique_fd.h"

namespace fc::bench {

struct Pipe {
  UniqueFd read, write;
  Pipe() {
    int p[2];
    if (::pipe2(p, O_CLOEXEC) != 0) std::abort();
    read.reset(p[0]);
    write.reset(p[1]);
  }
};

}  // namespace fc::bench
