/*
 * Builds the page's URLs from one scheme and host, and tests other addresses against that same
 * prefix.
 */
#include "shell/origin.h"

namespace fc::shell {

std::string page_origin() {
  std::string origin(kAppScheme);
  origin.append("://").append(kAppHost);
  return origin;
}

std::string page_url(std::string_view path) {
  std::string url = page_origin();
  if (path.empty() || path.front() != '/') url.push_back('/');
  url.append(path);
  return url;
}

bool is_local_origin(std::string_view uri) {
  const std::string prefix = page_origin();
  if (uri.substr(0, prefix.size()) != prefix) return false;
  std::string_view rest = uri.substr(prefix.size());
  return rest.empty() || rest[0] == '/';
}

}  // namespace fc::shell
