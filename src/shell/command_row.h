// One row of the command table: a command name, where its body runs, and the
// body. Each subsystem lists its own rows; the dispatcher joins them.
#pragma once

#include <string_view>

#include "shell/command.h"

namespace fc::shell {

enum class RunMode {
  Task,     // on the async runtime; the body answers when it ends
  InPlace,  // at once on the thread that received the command
};

struct CommandRow {
  std::string_view name;
  RunMode mode;
  void (*body)(Invocation& inv);
};

}  // namespace fc::shell
