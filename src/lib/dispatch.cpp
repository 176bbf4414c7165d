/*
 * Joins three groups of command rows into one table and runs the row whose name matches an
 * invocation, either in place or as a task on the app's runtime. Both ways go through run_body, so
 * an exception from a command ends as a rejection.
 */
#include "lib/dispatch.h"

#include <exception>
#include <string>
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
  // Built on the first call and not changed afterwards, so the returned span stays valid.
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

std::string command_failed_text(std::string_view name, std::string_view what) {
  std::string text = "command ";
  text.append(name).append(" failed: ").append(what);
  return text;
}

namespace {

// Runs a body; an exception it lets out becomes the command's failure answer
// (a body that had answered already keeps its answer: the first one wins).
void run_body(const CommandRow& row, shell::Invocation& inv) {
  try {
    row.body(inv);
  } catch (const std::exception& e) {
    inv.responder.reject(command_failed_text(row.name, e.what()));
  } catch (...) {
    inv.responder.reject(command_failed_text(row.name, "unknown exception"));
  }
}

}  // namespace

bool dispatch_from(std::span<const CommandRow> table, shell::Invocation& inv) {
  for (const auto& row : table) {
    // The first match wins, so a later row with the same name would not be reached.
    if (row.name != inv.name) continue;
    if (row.mode == RunMode::InPlace) {
      run_body(row, inv);
      return true;
    }
    // Taken out before inv is moved into the task, so the runtime is not reached through a
    // moved-from invocation.
    auto app = inv.app;
    // The row is captured by value, so the task does not depend on the caller's table still
    // existing.
    app->runtime().spawn([row, inv = std::move(inv)]() mutable { run_body(row, inv); });
    return true;
  }
  return false;
}

bool dispatch_command(shell::Invocation& inv) { return dispatch_from(command_table(), inv); }

}  // namespace fc::lib
