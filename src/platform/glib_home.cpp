#include "platform/glib_home.h"

#include <glib.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "base/os_error.h"
#include "platform/glib_error.h"

namespace fc::platform {

Result<std::optional<std::filesystem::path>> settle_glib_home(const EnvLookup& env) {
  const auto home = env("HOME");
  if (!home) return std::optional<std::filesystem::path>();
  struct stat st;
  if (::stat(home->c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return std::optional<std::filesystem::path>();

  GError* error = nullptr;
  char* made = g_dir_make_tmp("feltcompass-home-XXXXXX", &error);
  if (made == nullptr) return fail("no folder for the web view's files: " + take_glib_error(error, "unknown error"));
  const std::filesystem::path folder(made);
  g_free(made);

  // GLib works out each user folder once, from HOME when no XDG variable
  // names it, and keeps the answer: ask for every one while HOME names the
  // private folder, then put the user's value back.
  if (::setenv("HOME", folder.c_str(), 1) != 0)
    return fail("no folder for the web view's files: " + os_error_text(errno));
  const std::string taken = g_get_home_dir();
  g_get_user_cache_dir();
  g_get_user_data_dir();
  g_get_user_config_dir();
#if GLIB_CHECK_VERSION(2, 72, 0)
  g_get_user_state_dir();
#endif
  g_get_user_runtime_dir();
  ::setenv("HOME", home->c_str(), 1);
  if (taken != folder.string())
    return fail("no folder for the web view's files: the home folder was already taken as " + taken);
  return std::optional<std::filesystem::path>(folder);
}

}  // namespace fc::platform
