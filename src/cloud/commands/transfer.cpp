/*
 * Moves one file per call between an exchange folder and the service. Both directions resolve the
 * local path before a request is built, so a bad path costs no network traffic, and both send
 * through send_authenticated with the transfer time limit. An upload reads the whole file into
 * memory and returns the parsed answer; a download holds the page in memory, checks it and only
 * then writes it. A failure at one step is returned at once and the later steps do not run.
 */
#include "cloud/commands/transfer.h"

#include <memory>

#include "base/utf8.h"
#include "cloud/api_response.h"
#include "cloud/cloud.h"

namespace fc::cloud {

Result<nlohmann::json, CloudError> upload_exchange_file(Cloud& cloud, std::string_view path, ExchangeDir dir,
                                                        std::uint64_t max_size, std::string_view too_large_code,
                                                        std::string_view route) {
  auto resolved = resolve_cloud_file(path, dir, true, cloud.env());
  if (!resolved) return fail(std::move(resolved).error());
  auto bytes = read_upload_file(resolved.value(), max_size, too_large_code);
  if (!bytes) return fail(std::move(bytes).error());

  HttpRequest request = cloud.request("POST", route);
  set_body(request, std::make_shared<const std::string>(std::move(bytes).value()), "application/gzip");
  request.timeout = cloud.timeouts().transfer;
  auto answer = send_authenticated(cloud, request);
  if (!answer) return fail(std::move(answer).error());
  return read_api_response(answer.value());
}

Result<StoredPage, CloudError> download_page(Cloud& cloud, std::string_view dest, ExchangeDir dir,
                                             const std::string& route, std::size_t max_size) {
  auto resolved = resolve_cloud_file(dest, dir, false, cloud.env());
  if (!resolved) return fail(std::move(resolved).error());
  // The answer reports the destination as text: one that is not UTF-8 (a
  // data root or folder name in another encoding) cannot be reported, so
  // nothing is fetched for it.
  if (!is_valid_utf8(resolved.value())) return fail(CloudError::make(std::string(codes::BAD_PATH)));

  HttpRequest request = cloud.request("GET", route);
  request.timeout = cloud.timeouts().transfer;
  request.body_max = max_size;
  auto answer = send_authenticated(cloud, request);
  if (!answer) return fail(std::move(answer).error());
  const HttpAnswer& page = answer.value();
  // The status comes before the size and transport checks, so a 404 is reported as the service's
  // error and not as a bad page.
  if (page.status < 200 || page.status > 299) {
    // An error answer: its envelope says what went wrong (reading one
    // always fails; the fallback only keeps this total).
    auto read = read_api_response(page);
    return fail(read ? CloudError::from_server(codes::SERVER_ERROR, page.status, page.status >= 500)
                     : std::move(read).error());
  }
  // A body stopped at the bound is incomplete, so this is tested before normalize_page sees it.
  if (page.body_too_large || page.body.size() > max_size) {
    return fail(CloudError::make(std::string(codes::PAGE_TOO_LARGE)));
  }
  if (page.body_failure) return fail(CloudError::from_transport(*page.body_failure));

  auto normalized = normalize_page(page.body);
  if (!normalized) return fail(std::move(normalized).error());
  if (auto stored = store_page(resolved.value(), normalized->bytes); !stored) return fail(stored.error());
  return StoredPage{std::move(resolved).value(), std::move(normalized->data)};
}

// For {"items":[1,2,3]} the name "items" gives 3. Data that is not an object, an absent member and
// a member that is not an array all give 0.
std::size_t array_length(const nlohmann::json& data, const char* name) {
  if (!data.is_object()) return 0;
  auto it = data.find(name);
  return it != data.end() && it->is_array() ? it->size() : 0;
}

}  // namespace fc::cloud
