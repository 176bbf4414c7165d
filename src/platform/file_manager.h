// Showing files in the desktop's file manager.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/result.h"
#include "platform/dbus_call.h"

namespace fc::platform {

class FileManager {
 public:
  virtual ~FileManager() = default;
  // Shows `items` (absolute paths) selected in their folders. Blocking; any thread.
  virtual Status reveal(const std::vector<std::filesystem::path>& items) = 0;
};

// Opens a URI with the desktop's default handler; the error is its text.
using UriLauncher = std::function<Status(const std::string& uri)>;

// g_app_info_launch_default_for_uri: no shell, no command line.
Status launch_default_for_uri(const std::string& uri);

// org.freedesktop.FileManager1.ShowItems over D-Bus; when no file manager
// answers, each item's parent folder is opened with `open_folder`.
std::shared_ptr<FileManager> freedesktop_file_manager(DBusTarget bus = {},
                                                      UriLauncher open_folder = &launch_default_for_uri);

}  // namespace fc::platform
