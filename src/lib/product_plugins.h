// The shell's plugins as the program ships them, on the Linux layers, and
// the layers the shell itself uses. Start-up hands both to the shell.
#pragma once

#include <memory>
#include <vector>

#include "platform/file_dialog.h"
#include "platform/file_manager.h"
#include "platform/notifications.h"
#include "platform/user_dirs.h"
#include "shell/app.h"

namespace fc::lib {

struct ProductLayers {
  std::shared_ptr<platform::FileDialogs> dialogs;
  std::shared_ptr<platform::FileManager> file_manager;
  std::shared_ptr<platform::Notifications> notifications;
  std::shared_ptr<platform::UserDirs> user_dirs;
};

// The Linux layers, made once.
const ProductLayers& product_layers();

// The five plugins in registration order: dialog, opener, notification,
// updater, process. The install folder is taken from the running executable.
std::vector<shell::Plugin> product_plugins(const ProductLayers& layers = product_layers());

// The layers the shell uses itself.
shell::ShellLayers shell_layers(const ProductLayers& layers = product_layers());

}  // namespace fc::lib
