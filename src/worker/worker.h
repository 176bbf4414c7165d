#pragma once
#include <span>
#include "base/result.h"
#include "lib/command_row.h"
#include "shell/app_handle.h"
namespace fc::worker {
class Worker {
 public:
  Status start(const shell::AppHandlePtr& app);
  void stop();
};
std::span<const lib::CommandRow> command_rows();
}
