/*
 * Ties a web view to the shell: dropped files are emitted as app events, and web notifications go
 * through the notification layer. Both signal handlers share one HookData that lives as long as
 * the view, and leave the notification calls to tasks on the runtime. A permission answer returns
 * through the main loop, because WebKitGTK objects belong to that thread.
 */
#include "shell/web_view_hooks.h"

#include <webkit2/webkit2.h>

#include <cstdio>
#include <string>

#include "shell/plugins/drag_drop.h"

namespace fc::shell {

namespace {

struct HookData {
  // Weak, so a view does not keep the app alive; once it is gone the handlers return FALSE and
  // WebKit's default handling applies.
  std::weak_ptr<AppHandle> app;
  std::shared_ptr<platform::Notifications> notifications;
};

gboolean on_permission_request(WebKitWebView*, WebKitPermissionRequest* request, gpointer data) {
  if (!WEBKIT_IS_NOTIFICATION_PERMISSION_REQUEST(request)) return FALSE;
  auto* hook = static_cast<HookData*>(data);
  auto app = hook->app.lock();
  if (!app) return FALSE;
  // Keeps the request alive after this handler returns, until the main-loop callback has answered
  // it and drops this reference.
  g_object_ref(request);
  app->runtime().spawn([app, notifications = hook->notifications, request] {
    const bool granted = notifications->available();
    app->run_on_main([request, granted] {
      if (granted) webkit_permission_request_allow(request);
      else webkit_permission_request_deny(request);
      g_object_unref(request);
    });
  });
  return TRUE;
}

gboolean on_show_notification(WebKitWebView*, WebKitNotification* notification, gpointer data) {
  auto* hook = static_cast<HookData*>(data);
  auto app = hook->app.lock();
  if (!app) return FALSE;
  const char* title = webkit_notification_get_title(notification);
  const char* body = webkit_notification_get_body(notification);
  // The texts belong to the notification, so the task gets copies; a null title or body becomes an
  // empty string.
  app->runtime().spawn([notifications = hook->notifications, title = std::string(title ? title : ""),
                        body = std::string(body ? body : "")] {
    if (auto status = notifications->show(title, body); !status) std::fprintf(stderr, "%s\n", status.error().c_str());
  });
  return TRUE;
}

}  // namespace

void attach_web_view_hooks(WebKitWebView* view, bool drag_drop, std::weak_ptr<AppHandle> app,
                           std::shared_ptr<platform::Notifications> notifications) {
  if (drag_drop) {
    plugins::attach_drag_drop(GTK_WIDGET(view), [app](std::string_view event, const nlohmann::json& payload) {
      if (auto handle = app.lock()) handle->emit(event, payload);
    });
  }
  auto* hook = new HookData{app, std::move(notifications)};
  g_object_set_data_full(G_OBJECT(view), "fc-web-view-hooks", hook,
                         [](gpointer p) { delete static_cast<HookData*>(p); });
  g_signal_connect(view, "permission-request", G_CALLBACK(&on_permission_request), hook);
  g_signal_connect(view, "show-notification", G_CALLBACK(&on_show_notification), hook);
}

}  // namespace fc::shell
