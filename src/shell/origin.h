// The embedded page's origin: the shell's own scheme and host. The page is
// served only there, and only calls from there reach native code.
#pragma once

#include <string>
#include <string_view>

namespace fc::shell {

inline constexpr std::string_view kAppScheme = "feltcompass";
inline constexpr std::string_view kAppHost = "localhost";

// "feltcompass://localhost".
std::string page_origin();

// The page URL of `path` below the origin ("index.html" → "feltcompass://localhost/index.html").
std::string page_url(std::string_view path);

// Whether `uri` belongs to the embedded page's origin.
bool is_local_origin(std::string_view uri);

}  // namespace fc::shell
