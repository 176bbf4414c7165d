// The cloud commands' bodies, after the shell has read their arguments.
// Each answers one JSON value or fails with a CloudError.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "base/result.h"
#include "cloud/cloud_error.h"

namespace fc::cloud {

// A forward declaration is enough, as the commands only take Cloud by reference; sources that use
// it include cloud/cloud.h.
class Cloud;

using CommandResult = Result<nlohmann::json, CloudError>;

// Inclusive: exactly 100 events are still sent.
inline constexpr std::size_t EVENTS_MAX = 100;
// 6 * 1024 * 1024; the upload is given "BATCH_TOO_LARGE" as the code for going over it.
inline constexpr std::uint64_t BACKUP_BATCH_MAX = 6'291'456;
// 64 * 1024 * 1024, for one downloaded backup page.
inline constexpr std::size_t BACKUP_PAGE_MAX = 67'108'864;
// 25 * 1024 * 1024; here the code for going over is "REQUEST_TOO_LARGE".
inline constexpr std::uint64_t NOTES_REQUEST_MAX = 26'214'400;
// 8 * 1024 * 1024, for one downloaded notes page.
inline constexpr std::size_t NOTES_PAGE_MAX = 8'388'608;

// Account.
CommandResult cloud_status(Cloud& cloud, std::string_view installation_id);
// Also stores the email and user id in the session, if it still belongs to this installation.
CommandResult cloud_me(Cloud& cloud, std::string_view installation_id);
// A failed logout request is not reported; once the installation is accepted, the answer is null.
CommandResult cloud_sign_out(Cloud& cloud, std::string_view installation_id);
// Needs neither an installation nor a token.
CommandResult cloud_auth_config(Cloud& cloud);
CommandResult cloud_ping(Cloud& cloud, std::string_view installation_id, std::string_view app_build,
                         std::string_view locale);
CommandResult cloud_send_events(Cloud& cloud, std::string_view installation_id, const nlohmann::json& events);

// Backups.
CommandResult cloud_backup_upload(Cloud& cloud, std::string_view installation_id, std::string_view path);
CommandResult cloud_backup_manifest(Cloud& cloud, std::string_view installation_id);
// Pass the answer's "next_cursor" back as `cursor` to go on from there.
CommandResult cloud_backup_download(Cloud& cloud, std::string_view installation_id, std::string_view account_key,
                                    const std::optional<std::string>& cursor, std::string_view dest);
CommandResult cloud_backup_delete(Cloud& cloud, std::string_view installation_id);

// Notes.
CommandResult cloud_notes_request(Cloud& cloud, std::string_view installation_id, std::string_view path);
CommandResult cloud_notes_requests(Cloud& cloud, std::string_view installation_id);
// `request_id` is checked before anything else and fails with "BAD_REQUEST_ID".
CommandResult cloud_notes_download(Cloud& cloud, std::string_view installation_id, std::string_view request_id,
                                   std::string_view dest);
CommandResult cloud_notes_cancel(Cloud& cloud, std::string_view installation_id, std::string_view request_id);

}  // namespace fc::cloud
