// The command dispatcher: matches the page's command names against the
// command table and starts the matching command.
#pragma once

#include <span>

#include "shell/command.h"
#include "shell/command_row.h"

namespace fc::lib {

using shell::CommandRow;
using shell::RunMode;

// Every row of the command table.
std::span<const CommandRow> command_table();

// True when `inv.name` is one of the table's names: the invocation then
// belongs to the started command, which answers it. False otherwise; the
// invocation is left untouched for the shell.
bool dispatch_command(shell::Invocation& inv);

// The same over any table. A body that throws answers its caller with a
// failure (see `command_failed_text`); the exception goes no further.
bool dispatch_from(std::span<const CommandRow> table, shell::Invocation& inv);

// The failure answer of a command whose body threw.
std::string command_failed_text(std::string_view name, std::string_view what);

}  // namespace fc::lib
