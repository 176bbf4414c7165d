// The shell's windows: one GTK window per configured window, each holding a
// WebKit web view on the embedded page, with the page's call road (a script
// message handler) and the navigation rules.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdio>

#include "shell/bridge_script.h"
#include "shell/gtk_app.h"
#include "shell/origin.h"
#include "shell/web_view_hooks.h"

namespace fc::shell {

namespace {

// Used both to register the handler and as the signal's detail; if the two differed,
// on_script_message would not be called.
constexpr const char* kMessageHandler = "fc";

// A page whose content process keeps dying is not reloaded forever.
constexpr int kMaxCrashReloads = 3;

}  // namespace

// Must run before the first view is built, since the sandbox setting has to be in place before a
// content process starts.
Status GtkApp::prepare_web_context() {
  web_context_ = webkit_web_context_new();
  // The content processes run in WebKit's own sandbox.
  webkit_web_context_set_sandbox_enabled(web_context_, TRUE);
  return {};
}

// The context, its scheme and automation come first because build_window already starts loading a
// page. The first failure stops the loop, and start ends the process on it.
Status GtkApp::create_windows() {
  if (auto status = prepare_web_context(); !status) return status;
  register_asset_scheme(web_context_, this);
  if (automation_) enable_automation();
  if (context_.windows.empty()) return fail("the configuration names no window");
  for (const auto& config : context_.windows) {
    // Asset paths begin with a slash, so the url "index.html" is looked up as "/index.html". A
    // missing page fails the start instead of opening an empty window.
    if (!assets_.find("/" + config.url))
      return fail("window " + config.label + ": page " + config.url + " is not in the embedded assets");
    // The signal handlers keep the record's address. Holding it by pointer keeps that address
    // stable when windows_ grows.
    auto rec = std::make_unique<WindowRec>();
    rec->app = this;
    rec->config = config;
    build_window(*rec);
    windows_.push_back(std::move(rec));
  }
  return {};
}

// The content manager gets its handler and script before the view exists, the signals are
// connected next, and the load comes last. A load started earlier could run the page without its
// bridge or slip past the navigation rules.
void GtkApp::build_window(WindowRec& rec) {
  const WindowConfig& c = rec.config;
  auto* content = webkit_user_content_manager_new();
  webkit_user_content_manager_register_script_message_handler_with_reply(content, kMessageHandler, nullptr);
  g_signal_connect(content, (std::string("script-message-with-reply-received::") + kMessageHandler).c_str(),
                   G_CALLBACK(&GtkApp::on_script_message), &rec);
  // The bridge script carries the router's key, so it is injected only into the top frame of pages
  // on the application's own origin.
  const std::string origin_pattern = page_origin() + "/*";
  const char* allow[] = {origin_pattern.c_str(), nullptr};
  auto script_text = bridge_script(router_.key(), c.label);
  auto* script = webkit_user_script_new(script_text.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                        WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, allow, nullptr);
  webkit_user_content_manager_add_script(content, script);
  webkit_user_script_unref(script);

  // These properties can be set only at construction, which is why the view is made through
  // g_object_new. The view takes its own reference to the content manager, so ours is dropped
  // right after.
  rec.view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", web_context_, "user-content-manager",
                                          content, "is-controlled-by-automation", automation_ ? TRUE : FALSE, nullptr));
  g_object_unref(content);
  auto* settings = webkit_web_view_get_settings(rec.view);
  webkit_settings_set_enable_developer_extras(settings, automation_ ? TRUE : FALSE);
  webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
  webkit_settings_set_enable_back_forward_navigation_gestures(settings, FALSE);
  g_signal_connect(rec.view, "decide-policy", G_CALLBACK(&GtkApp::on_decide_policy), &rec);
  g_signal_connect(rec.view, "load-changed", G_CALLBACK(&GtkApp::on_load_changed), &rec);
  g_signal_connect(rec.view, "web-process-terminated", G_CALLBACK(&GtkApp::on_web_process_terminated), &rec);
  g_signal_connect(rec.view, "create", G_CALLBACK(&GtkApp::on_create), &rec);
  // A driver ends its session by closing the view; the program ends with it.
  if (automation_) g_signal_connect(rec.view, "close", G_CALLBACK(&GtkApp::on_automation_close), this);
  attach_web_view_hooks(rec.view, c.drag_drop, weak_from_this(), layers_.notifications);

  rec.window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  auto* win = GTK_WINDOW(rec.window);
  gtk_window_set_title(win, c.title.c_str());
  gtk_window_set_default_size(win, c.width, c.height);
  // One side is enough to set the hint: 800 by 0 asks for a minimum width and leaves the height at
  // 0.
  if (c.min_width > 0 || c.min_height > 0) {
    GdkGeometry geometry{};
    geometry.min_width = c.min_width;
    geometry.min_height = c.min_height;
    gtk_window_set_geometry_hints(win, nullptr, &geometry, GDK_HINT_MIN_SIZE);
  }
  gtk_window_set_resizable(win, c.resizable);
  gtk_window_set_decorated(win, c.decorations);
  gtk_window_set_deletable(win, c.closable);
  gtk_window_set_keep_above(win, c.always_on_top);
  gtk_window_set_keep_below(win, c.always_on_bottom);
  if (c.center) gtk_window_set_position(win, GTK_WIN_POS_CENTER);
  if (c.maximized) gtk_window_maximize(win);
  if (c.fullscreen) gtk_window_fullscreen(win);
  set_icon(win);
  g_signal_connect(rec.window, "delete-event", G_CALLBACK(&GtkApp::on_delete), this);
  gtk_container_add(GTK_CONTAINER(rec.window), GTK_WIDGET(rec.view));

  const std::string url = page_url(c.url);
  webkit_web_view_load_uri(rec.view, url.c_str());
  // The page loads in a hidden window too; visibility decides only whether the window is shown and
  // presented.
  if (c.visible) {
    gtk_widget_show_all(rec.window);
    if (c.focus) gtk_window_present(win);
  }
}

void GtkApp::set_icon(GtkWindow* win) {
  const auto& icon = context_.window_icon;
  // Four bytes per pixel: a 32 by 32 icon needs exactly 4096 bytes. Any other size is skipped,
  // because the pixbuf would read past the data or show it skewed.
  if (icon.rgba.empty() ||
      icon.rgba.size() != static_cast<std::size_t>(icon.width) * static_cast<std::size_t>(icon.height) * 4)
    return;
  // The pixbuf borrows these bytes without copying them, so context_ must stay alive and unchanged
  // while the icon is in use.
  auto* pixbuf = gdk_pixbuf_new_from_data(icon.rgba.data(), GDK_COLORSPACE_RGB, TRUE, 8, icon.width, icon.height,
                                          icon.width * 4, nullptr, nullptr);
  gtk_window_set_icon(win, pixbuf);
  g_object_unref(pixbuf);
}

// TRUE keeps GTK from destroying the window itself; request_exit does that after the exit
// callbacks have run. Closing any one window therefore ends the program.
gboolean GtkApp::on_delete(GtkWidget*, GdkEvent*, gpointer data) {
  static_cast<GtkApp*>(data)->request_exit();
  return TRUE;
}

gboolean GtkApp::on_script_message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                                   gpointer data) {
  auto* rec = static_cast<WindowRec*>(data);
  GtkApp* app = rec->app;
  std::string raw;
  // A message that is no string leaves raw empty, which the router rejects as a bad message.
  if (jsc_value_is_string(value)) {
    char* text = jsc_value_to_string(value);
    raw = text;
    g_free(text);
  }
  // The origin comes from the view, not from the message, so the page cannot state its own. A view
  // without an address counts as not local.
  const char* uri = webkit_web_view_get_uri(rec->view);
  CallSource source{rec->config.label, uri != nullptr && is_local_origin(uri)};
  JSCContext* js = jsc_value_get_context(value);
  // The answer may come long after this handler returns, so the reply and its context are held
  // until the main-loop task below releases them. The responder must therefore answer exactly
  // once.
  g_object_ref(js);
  webkit_script_message_reply_ref(reply);
  auto self = app->shared_from_this();
  Responder responder([self, reply, js](bool ok, nlohmann::json answer) {
    // The page receives JSON text such as {"ok":true,"value":5} or {"ok":false,"error":"..."}.
    nlohmann::json body = {{"ok", ok}, {ok ? "value" : "error", std::move(answer)}};
    std::string text = body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    // WebKit's objects are touched on the main loop only, whichever thread calls the responder.
    self->run_on_main([reply, js, text = std::move(text)] {
      JSCValue* v = jsc_value_new_string(js, text.c_str());
      webkit_script_message_reply_return_value(reply, v);
      g_object_unref(v);
      webkit_script_message_reply_unref(reply);
      g_object_unref(js);
    });
  });
  app->router_.handle(raw, source, self, std::move(responder));
  return TRUE;
}

// The page stays on its own origin: other navigations and new windows are refused.
gboolean GtkApp::on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                  gpointer) {
  // FALSE leaves the decision to WebKit. Responses must leave here, since the cast below is valid
  // only for navigation and new-window decisions.
  if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return FALSE;
  auto* action = webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  auto* request = webkit_navigation_action_get_request(action);
  const char* uri = webkit_uri_request_get_uri(request);
  // A new-window request is refused even for a local address, because only the navigation type
  // passes this test.
  if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && uri &&
      (is_local_origin(uri) || std::string_view(uri) == "about:blank"))
    return FALSE;
  webkit_policy_decision_ignore(decision);
  return TRUE;
}

// Null tells WebKit that no view was made, so the page's request for a window fails.
GtkWidget* GtkApp::on_create(WebKitWebView*, WebKitNavigationAction*, gpointer) { return nullptr; }

void GtkApp::on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
  // A new document has none of the old one's listeners.
  if (event == WEBKIT_LOAD_STARTED) {
    auto& core = static_cast<WindowRec*>(data)->app->core_;
    core.events.clear();
    core.plugin_listeners.clear();
  }
}

void GtkApp::on_web_process_terminated(WebKitWebView* view, WebKitWebProcessTerminationReason reason, gpointer data) {
  auto* rec = static_cast<WindowRec*>(data);
  if (reason == WEBKIT_WEB_PROCESS_TERMINATED_BY_API || rec->app->exiting_) return;
  const char* why = reason == WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT ? "memory limit" : "crash";
  // The count belongs to the window and is not reset by a successful load: three terminations
  // reload the page, the fourth is only reported.
  if (rec->reloads_after_crash >= kMaxCrashReloads) {
    std::fprintf(stderr, "web content process ended (%s) again; not reloading the page\n", why);
    return;
  }
  ++rec->reloads_after_crash;
  std::fprintf(stderr, "web content process ended (%s); reloading the page\n", why);
  webkit_web_view_reload(view);
}

}  // namespace fc::shell
