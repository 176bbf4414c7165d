// The cloud commands as the dispatcher sees them: each reads its arguments
// (the shell's argument errors come first), then the Cloud, runs its body
// and answers the page once: the body's value, or its CloudError as JSON.
#include <array>

#include "cloud/auth/sign_in.h"
#include "cloud/cloud.h"
#include "cloud/commands/commands.h"

namespace fc::cloud {
namespace {

// Goes to the page as a plain JSON string, not as a CloudError, wherever a command needs the Cloud
// and cloud_of gives none.
constexpr std::string_view kStateNotManaged = "state not managed: Cloud";

// Null when the invocation has no app or the app holds no Cloud, so callers test the pointer
// before using it. Holding the returned shared_ptr keeps the Cloud alive while a command's body
// runs.
std::shared_ptr<Cloud> cloud_of(shell::Invocation& inv) { return inv.app ? inv.app->try_state<Cloud>() : nullptr; }

// The last step of a command that got as far as running its body: either resolve or reject is
// called, once. Argument errors and an absent Cloud are rejected earlier and do not come through
// here.
void answer(shell::Invocation& inv, const CommandResult& result) {
  if (result) {
    inv.responder.resolve(result.value());
  } else {
    inv.responder.reject(result.error().to_json());
  }
}

// Reads the named string arguments in order, then runs `body` with the
// Cloud and them.
template <std::size_t N, class Body>
void with_strings(shell::Invocation& inv, const std::array<std::string_view, N>& keys, Body body) {
  // N comes from the key array, so a body that expects another number of strings does not compile.
  // Slot i holds the argument named by keys[i].
  std::array<std::string, N> values;
  for (std::size_t i = 0; i < N; ++i) {
    // The first argument that fails ends the call, so the page gets a single rejection: if both
    // "appBuild" and "locale" of the ping fail to read, only the error for "appBuild" is sent.
    auto value = shell::arg_string(inv, keys[i]);
    if (!value) return inv.responder.reject(nlohmann::json(value.error()));
    values[i] = std::move(value).value();
  }
  // Looked up after the arguments, so a call with a bad argument and no Cloud reports the
  // argument.
  auto cloud = cloud_of(inv);
  if (!cloud) return inv.responder.reject(nlohmann::json(kStateNotManaged));
  answer(inv, body(*cloud, values));
}

using One = std::array<std::string, 1>;
using Two = std::array<std::string, 2>;
using Three = std::array<std::string, 3>;

constexpr std::array<std::string_view, 1> kInstallation{"installationId"};

void run_sign_in(shell::Invocation& inv) {
  with_strings(inv, kInstallation, [](Cloud& c, const One& a) { return sign_in(c, a[0]); });
}

// Reads no arguments and resolves with null whether or not there is a Cloud, so cancelling has no
// rejection for the page to handle.
void run_sign_in_cancel(shell::Invocation& inv) {
  if (auto cloud = cloud_of(inv)) sign_in_cancel(*cloud);
  inv.responder.resolve(nullptr);
}

void run_status(shell::Invocation& inv) {
  with_strings(inv, kInstallation, [](Cloud& c, const One& a) { return cloud_status(c, a[0]); });
}

void run_me(shell::Invocation& inv) {
  with_strings(inv, kInstallation, [](Cloud& c, const One& a) { return cloud_me(c, a[0]); });
}

void run_sign_out(shell::Invocation& inv) {
  with_strings(inv, kInstallation, [](Cloud& c, const One& a) { return cloud_sign_out(c, a[0]); });
}

// With an empty key list the read loop does not run, which leaves an absent Cloud as the only
// rejection before the body.
void run_auth_config(shell::Invocation& inv) {
  with_strings(inv, std::array<std::string_view, 0>{}, [](Cloud& c, const auto&) { return cloud_auth_config(c); });
}

// The key order fixes what a[0], a[1] and a[2] mean. All three are strings, so swapping two keys
// would still compile and pass the wrong values.
void run_ping(shell::Invocation& inv) {
  with_strings(inv, std::array<std::string_view, 3>{"installationId", "appBuild", "locale"},
               [](Cloud& c, const Three& a) { return cloud_ping(c, a[0], a[1], a[2]); });
}

// Written out because "events" is read as an array and with_strings reads only strings. The order
// is the same: arguments, then the Cloud, then the body.
void run_send_events(shell::Invocation& inv) {
  auto installation = shell::arg_string(inv, "installationId");
  if (!installation) return inv.responder.reject(nlohmann::json(installation.error()));
  auto events = shell::arg_array(inv, "events");
  if (!events) return inv.responder.reject(nlohmann::json(events.error()));
  auto cloud = cloud_of(inv);
  if (!cloud) return inv.responder.reject(nlohmann::json(kStateNotManaged));
  answer(inv, cloud_send_events(*cloud, installation.value(), events.value()));
}

void run_backup_upload(shell::Invocation& inv) {
  with_strings(inv, std::array<std::string_view, 2>{"installationId", "path"},
               [](Cloud& c, const Two& a) { return cloud_backup_upload(c, a[0], a[1]); });
}

void run_backup_manifest(shell::Invocation& inv) {
  with_strings(inv, kInstallation, [](Cloud& c, const One& a) { return cloud_backup_manifest(c, a[0]); });
}

// Written out because the cursor is read as an optional string. Errors come in the order
// installationId, accountKey, cursor, dest; moving a read changes which error the page sees when
// several arguments are bad.
void run_backup_download(shell::Invocation& inv) {
  auto installation = shell::arg_string(inv, "installationId");
  if (!installation) return inv.responder.reject(nlohmann::json(installation.error()));
  auto account_key = shell::arg_string(inv, "accountKey");
  if (!account_key) return inv.responder.reject(nlohmann::json(account_key.error()));
  auto cursor = shell::arg_optional_string(inv, "cursor");
  if (!cursor) return inv.responder.reject(nlohmann::json(cursor.error()));
  auto dest = shell::arg_string(inv, "dest");
  if (!dest) return inv.responder.reject(nlohmann::json(dest.error()));
  auto cloud = cloud_of(inv);
  if (!cloud) return inv.responder.reject(nlohmann::json(kStateNotManaged));
  answer(inv, cloud_backup_download(*cloud, installation.value(), account_key.value(), cursor.value(), dest.value()));
}

void run_backup_delete(shell::Invocation& inv) {
  with_strings(inv, kInstallation, [](Cloud& c, const One& a) { return cloud_backup_delete(c, a[0]); });
}

void run_notes_request(shell::Invocation& inv) {
  with_strings(inv, std::array<std::string_view, 2>{"installationId", "path"},
               [](Cloud& c, const Two& a) { return cloud_notes_request(c, a[0], a[1]); });
}

void run_notes_requests(shell::Invocation& inv) {
  with_strings(inv, kInstallation, [](Cloud& c, const One& a) { return cloud_notes_requests(c, a[0]); });
}

void run_notes_download(shell::Invocation& inv) {
  with_strings(inv, std::array<std::string_view, 3>{"installationId", "requestId", "dest"},
               [](Cloud& c, const Three& a) { return cloud_notes_download(c, a[0], a[1], a[2]); });
}

void run_notes_cancel(shell::Invocation& inv) {
  with_strings(inv, std::array<std::string_view, 2>{"installationId", "requestId"},
               [](Cloud& c, const Two& a) { return cloud_notes_cancel(c, a[0], a[1]); });
}

using shell::RunMode;

// The size must match the rows: one row too many does not compile, while one too few leaves a
// value-initialised row at the end. Cancelling a sign-in is the one InPlace row; the others run as
// Task.
constexpr std::array<shell::CommandRow, 16> kRows = {{
    {"cloud_sign_in", RunMode::Task, &run_sign_in},
    {"cloud_sign_in_cancel", RunMode::InPlace, &run_sign_in_cancel},
    {"cloud_status", RunMode::Task, &run_status},
    {"cloud_me", RunMode::Task, &run_me},
    {"cloud_sign_out", RunMode::Task, &run_sign_out},
    {"cloud_auth_config", RunMode::Task, &run_auth_config},
    {"cloud_ping", RunMode::Task, &run_ping},
    {"cloud_send_events", RunMode::Task, &run_send_events},
    {"cloud_backup_upload", RunMode::Task, &run_backup_upload},
    {"cloud_backup_manifest", RunMode::Task, &run_backup_manifest},
    {"cloud_backup_download", RunMode::Task, &run_backup_download},
    {"cloud_backup_delete", RunMode::Task, &run_backup_delete},
    {"cloud_notes_request", RunMode::Task, &run_notes_request},
    {"cloud_notes_requests", RunMode::Task, &run_notes_requests},
    {"cloud_notes_download", RunMode::Task, &run_notes_download},
    {"cloud_notes_cancel", RunMode::Task, &run_notes_cancel},
}};

}  // namespace

// The span points at kRows, which has static storage, so it stays valid for the whole run of the
// program.
std::span<const shell::CommandRow> command_rows() { return kRows; }

}  // namespace fc::cloud
