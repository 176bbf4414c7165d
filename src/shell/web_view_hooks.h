// The shell's own handling on each web view: files dragged onto it become
// the drag events (when `drag_drop`), and the page's web Notification
// interface is answered by the notification layer.
#pragma once

#include <memory>

#include "platform/notifications.h"
#include "shell/app_handle.h"

typedef struct _WebKitWebView WebKitWebView;

namespace fc::shell {

void attach_web_view_hooks(WebKitWebView* view, bool drag_drop, std::weak_ptr<AppHandle> app,
                           std::shared_ptr<platform::Notifications> notifications);

}  // namespace fc::shell
