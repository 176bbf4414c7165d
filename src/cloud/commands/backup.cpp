/*
 * Uploads, lists, downloads and deletes the account's backups. Each command sets the session's
 * installation first and returns that error if it is refused. Upload and download hand over to the
 * shared transfer helpers, which are told the exchange directory, the size limit and the route.
 * The downloaded page is reported by its path, with a count of hands and the cursor for the next
 * call. The manifest and the deletion are plain authenticated requests.
 */
#include "cloud/api_response.h"
#include "cloud/cloud.h"
#include "cloud/commands/commands.h"
#include "cloud/commands/transfer.h"
#include "cloud/form.h"

namespace fc::cloud {

CommandResult cloud_backup_upload(Cloud& cloud, std::string_view installation_id, std::string_view path) {
  if (auto set = cloud.session().set_installation(installation_id); !set) return fail(set.error());
  return upload_exchange_file(cloud, path, ExchangeDir::BackupOut, BACKUP_BATCH_MAX, codes::BATCH_TOO_LARGE,
                              "/v1/backup/batches");
}

CommandResult cloud_backup_manifest(Cloud& cloud, std::string_view installation_id) {
  if (auto set = cloud.session().set_installation(installation_id); !set) return fail(set.error());
  auto answer = send_authenticated(cloud, cloud.request("GET", "/v1/backup/manifest"));
  if (!answer) return fail(std::move(answer).error());
  return read_api_response(answer.value());
}

CommandResult cloud_backup_download(Cloud& cloud, std::string_view installation_id, std::string_view account_key,
                                    const std::optional<std::string>& cursor, std::string_view dest) {
  if (auto set = cloud.session().set_installation(installation_id); !set) return fail(set.error());
  // The pairs hold views into the caller's account key and cursor, so the query must be turned
  // into text while both are alive, as it is in the call below.
  std::vector<std::pair<std::string_view, std::string_view>> query{{"account_key", account_key}};
  // An unset cursor and an empty one mean the same: the parameter is left out.
  if (cursor && !cursor->empty()) query.emplace_back("cursor", *cursor);
  auto page =
      download_page(cloud, dest, ExchangeDir::RestoreIn, "/v1/backup/hands?" + form_query(query), BACKUP_PAGE_MAX);
  if (!page) return fail(std::move(page).error());
  const nlohmann::json& data = page->data;
  // Stays null when the data is not an object or has no "next_cursor"; otherwise the service's
  // value is passed on unchanged for the caller's next request.
  nlohmann::json next_cursor = nullptr;
  if (data.is_object()) {
    if (auto it = data.find("next_cursor"); it != data.end()) next_cursor = *it;
  }
  return nlohmann::json{{"hands", array_length(data, "hands")}, {"next_cursor", next_cursor}, {"path", page->path}};
}

CommandResult cloud_backup_delete(Cloud& cloud, std::string_view installation_id) {
  if (auto set = cloud.session().set_installation(installation_id); !set) return fail(set.error());
  HttpRequest request = cloud.request("DELETE", "/v1/backup");
  // The confirmation travels in the body of the DELETE, so it must be set before the request is
  // sent.
  set_json_body(request, nlohmann::json{{"confirm", "DELETE"}});
  auto answer = send_authenticated(cloud, request);
  if (!answer) return fail(std::move(answer).error());
  return read_api_response(answer.value());
}

}  // namespace fc::cloud
