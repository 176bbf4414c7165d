/*
 * Sends a notes request from an exchange file, lists the requests, downloads the notes of one, and
 * cancels one. Commands that name a request check its id first, because the id becomes part of the
 * URL path; then, like the others, they set the session's installation. File transfers go through
 * the shared upload and download helpers, the rest through send_authenticated.
 */
#include "cloud/api_response.h"
#include "cloud/cloud.h"
#include "cloud/commands/commands.h"
#include "cloud/commands/transfer.h"
#include "cloud/ids.h"

namespace fc::cloud {
namespace {

// Every function here that puts a request id into a route must call this first, as the routes are
// joined without escaping.
Result<void, CloudError> check_request_id(std::string_view request_id) {
  if (!is_request_id(request_id)) return fail(CloudError::make(std::string(codes::BAD_REQUEST_ID)));
  return {};
}

}  // namespace

CommandResult cloud_notes_request(Cloud& cloud, std::string_view installation_id, std::string_view path) {
  if (auto set = cloud.session().set_installation(installation_id); !set) return fail(set.error());
  // The limit and the error code go together: this call reports "REQUEST_TOO_LARGE" where the
  // backup upload, using the same helper, reports "BATCH_TOO_LARGE".
  return upload_exchange_file(cloud, path, ExchangeDir::NotesOut, NOTES_REQUEST_MAX, codes::REQUEST_TOO_LARGE,
                              "/v1/notes/requests");
}

CommandResult cloud_notes_requests(Cloud& cloud, std::string_view installation_id) {
  if (auto set = cloud.session().set_installation(installation_id); !set) return fail(set.error());
  auto answer = send_authenticated(cloud, cloud.request("GET", "/v1/notes/requests"));
  if (!answer) return fail(std::move(answer).error());
  return read_api_response(answer.value());
}

CommandResult cloud_notes_download(Cloud& cloud, std::string_view installation_id, std::string_view request_id,
                                   std::string_view dest) {
  // A malformed id fails here, before the session's installation is changed.
  if (auto ok = check_request_id(request_id); !ok) return fail(ok.error());
  if (auto set = cloud.session().set_installation(installation_id); !set) return fail(set.error());
  // The id passed the rule (hexadecimal digits and "-"), so it goes into the
  // path as it is.
  const std::string route = "/v1/notes/requests/" + std::string(request_id) + "/notes?spot_tips=1";
  auto page = download_page(cloud, dest, ExchangeDir::NotesIn, route, NOTES_PAGE_MAX);
  if (!page) return fail(std::move(page).error());
  // The answer gives the number of notes and where the page was saved, not the notes themselves.
  return nlohmann::json{{"notes", array_length(page->data, "notes")}, {"path", page->path}};
}

CommandResult cloud_notes_cancel(Cloud& cloud, std::string_view installation_id, std::string_view request_id) {
  if (auto ok = check_request_id(request_id); !ok) return fail(ok.error());
  if (auto set = cloud.session().set_installation(installation_id); !set) return fail(set.error());
  // The id is appended as plain text, which relies on the check at the top of this function.
  auto answer = send_authenticated(cloud, cloud.request("DELETE", "/v1/notes/requests/" + std::string(request_id)));
  if (!answer) return fail(std::move(answer).error());
  return read_api_response(answer.value());
}

}  // namespace fc::cloud
