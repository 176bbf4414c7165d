// The user's well-known folders (XDG user directories).
#pragma once

#include <filesystem>
#include <memory>
#include <optional>

namespace fc::platform {

class UserDirs {
 public:
  virtual ~UserDirs() = default;
  // The Downloads folder, or nullopt when the desktop names none.
  virtual std::optional<std::filesystem::path> downloads() const = 0;
};

// GLib's view of the XDG user directories (G_USER_DIRECTORY_DOWNLOAD).
std::shared_ptr<UserDirs> glib_user_dirs();

}  // namespace fc::platform
