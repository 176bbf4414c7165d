/*
 * Answers folder queries from GLib's table of special directories.
 */
#include "platform/user_dirs.h"

#include <glib.h>

namespace fc::platform {

namespace {

class GlibUserDirs final : public UserDirs {
 public:
  std::optional<std::filesystem::path> downloads() const override {
    const char* dir = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD);
    if (dir == nullptr || *dir == '\0') return std::nullopt;
    // GLib owns the string; the path is a copy the caller may keep.
    return std::filesystem::path(dir);
  }
};

}  // namespace

std::shared_ptr<UserDirs> glib_user_dirs() { return std::make_shared<GlibUserDirs>(); }

}  // namespace fc::platform
