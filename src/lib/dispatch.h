// The command dispatcher: matches the page's command names against the
// command table and starts the matching command.
#pragma once

#include <span>

#include "lib/command_row.h"
#include "shell/command.h"

namespace fc::lib {

// Every row of the command table.
std::span<const CommandRow> command_table();

// True when `inv.name` is one of the table's names: the invocation then
// belongs to the started command, which answers it. False otherwise; the
// invocation is left untouched for the shell.
bool dispatch_command(shell::Invocation& inv);

}  // namespace fc::lib
