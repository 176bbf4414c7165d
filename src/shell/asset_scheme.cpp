// The page's own scheme: every request of the embedded page's origin is
// answered from the embedded assets, HTML with the content security policy.
#include <libsoup/soup.h>
#include <webkit2/webkit2.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "shell/csp.h"
#include "shell/gtk_app.h"
#include "shell/origin.h"

namespace fc::shell {

namespace {

// Answers `request` with one complete response; found and not-found requests both end here. Each
// object made on the way is released once the next one holds its own reference.
void finish(WebKitURISchemeRequest* request, int status, const char* reason, const std::string& type, std::string body,
            const std::vector<std::pair<std::string, std::string>>& headers) {
  // The body moves to the heap because WebKit may read it after this function has returned. The
  // GBytes borrows its buffer and deletes the string when the last reference goes.
  auto* holder = new std::string(std::move(body));
  GBytes* gbytes = g_bytes_new_with_free_func(
      holder->data(), holder->size(), [](gpointer p) { delete static_cast<std::string*>(p); }, holder);
  const gsize size = g_bytes_get_size(gbytes);
  GInputStream* stream = g_memory_input_stream_new_from_bytes(gbytes);
  g_bytes_unref(gbytes);
  auto* response = webkit_uri_scheme_response_new(stream, static_cast<gint64>(size));
  g_object_unref(stream);
  webkit_uri_scheme_response_set_status(response, static_cast<guint>(status), reason);
  webkit_uri_scheme_response_set_content_type(response, type.c_str());
  auto* soup_headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(soup_headers, "Content-Type", type.c_str());
  for (const auto& [name, value] : headers) soup_message_headers_append(soup_headers, name.c_str(), value.c_str());
  // Takes ownership of the headers, so they are not released here.
  webkit_uri_scheme_response_set_http_headers(response, soup_headers);
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
}

void on_scheme_request(WebKitURISchemeRequest* request, gpointer data) {
  auto* app = static_cast<GtkApp*>(data);
  const char* uri = webkit_uri_scheme_request_get_uri(request);
  const char* path_c = webkit_uri_scheme_request_get_path(request);
  std::string path = path_c ? path_c : "";
  std::optional<std::string> bytes;
  // A foreign origin and an unknown path end in the same 404; for the former the assets are not
  // even searched.
  if (uri && is_local_origin(uri)) bytes = app->assets().get_asset(path);
  if (!bytes) {
    finish(request, 404, "Not Found", "text/plain", "not found", {});
    return;
  }
  // Must come before the bytes are moved out in the last call.
  auto type = asset_content_type(path, *bytes);
  std::vector<std::pair<std::string, std::string>> headers;
  // The policy is built per page, since it includes the script hashes of this path.
  if (type == "text/html")
    headers.emplace_back("Content-Security-Policy",
                         csp_header(app->context().csp, app->assets().script_hashes_for(path)));
  finish(request, 200, "OK", std::string(type), std::move(*bytes), headers);
}

}  // namespace

void register_asset_scheme(WebKitWebContext* context, GtkApp* app) {
  const std::string scheme(kAppScheme);
  // `app` goes in as a bare pointer with no destroy hook: it must outlive the requests of
  // `context`.
  webkit_web_context_register_uri_scheme(context, scheme.c_str(), &on_scheme_request, app, nullptr);
  auto* security = webkit_web_context_get_security_manager(context);
  // Secure makes WebKit treat the scheme like https, for example in its mixed content checks; CORS
  // enabled lets the scheme take cross-origin requests.
  webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
}

}  // namespace fc::shell
