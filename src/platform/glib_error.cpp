/*
 * Copies the message out before freeing the error that holds it; callers must not use the error
 * afterwards.
 */
#include "platform/glib_error.h"

#include <glib.h>

namespace fc::platform {

std::string take_glib_error(GError* error, std::string_view fallback) {
  std::string text =
      error != nullptr && error->message != nullptr ? std::string(error->message) : std::string(fallback);
  if (error != nullptr) g_error_free(error);
  return text;
}

}  // namespace fc::platform
