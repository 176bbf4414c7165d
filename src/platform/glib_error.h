// The text of a GLib error as the program shows it.
#pragma once

#include <string>
#include <string_view>

typedef struct _GError GError;

namespace fc::platform {

// The error's message, or `fallback` when there is no error or no message.
// Frees the error.
std::string take_glib_error(GError* error, std::string_view fallback);

}  // namespace fc::platform
