// The shell's plugins as the program ships them, on the Linux layers, and
// what the shell itself takes from them (the Downloads folder, the web
// view's drag-and-drop and notification handling).
#pragma once

#include <memory>
#include <vector>

#include "platform/file_dialog.h"
#include "platform/file_manager.h"
#include "platform/notifications.h"
#include "platform/user_dirs.h"
#include "shell/app.h"

typedef struct _WebKitWebView WebKitWebView;

namespace fc::shell::plugins {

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
std::vector<Plugin> product_plugins();

// The shell's own use of the layers on each web view: files dragged onto it
// become the drag events (when `drag_drop`), and the page's web
// Notification interface is answered by the notification layer.
void attach_web_view_hooks(WebKitWebView* view, bool drag_drop, std::weak_ptr<AppHandle> app);

}  // namespace fc::shell::plugins
