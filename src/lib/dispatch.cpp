#include "lib/dispatch.h"

#include <vector>

#include "cloud/cloud.h"
#include "lib/permission_commands.h"
#include "worker/worker.h"

namespace fc::lib {

namespace {

constexpr CommandRow kShellRows[] = {
    {"request_accessibility", RunMode::Task, &request_accessibility_command},
    {"open_privacy_settings", RunMode::Task, &open_privacy_settings_command},
};

}  // namespace

std::span<const CommandRow> command_table() {
  static const std::vector<CommandRow> rows = [] {
    std::vector<CommandRow> all;
    auto add = [&all](std::span<const CommandRow> part) { all.insert(all.end(), part.begin(), part.end()); };
    add(worker::command_rows());
    add(kShellRows);
    add(cloud::command_rows());
    return all;
  }();
  return rows;
}

bool dispatch_command(shell::Invocation& inv) {
  for (const auto& row : command_table()) {
    if (row.name != inv.name) continue;
    if (row.mode == RunMode::InPlace) {
      row.body(inv);
      return true;
    }
    auto app = inv.app;
    app->runtime().spawn([body = row.body, inv = std::move(inv)]() mutable { body(inv); });
    return true;
  }
  return false;
}

}  // namespace fc::lib
