// WebDriver sessions: only a test build (FC_TEST_AUTOMATION) started with
// "--automation" by WebKitWebDriver lets a driver take the window.
#include <webkit2/webkit2.h>

#include <fstream>
#include <iterator>
#include <string>

#include "shell/gtk_app.h"

namespace fc::shell {

// Whether the test build was asked by WebKitWebDriver to be driven.
bool automation_requested() {
#ifdef FC_TEST_AUTOMATION
  // The kernel lists the arguments here, each ended by a zero byte, so no argv has to be passed
  // in.
  std::ifstream in("/proc/self/cmdline", std::ios::binary);
  std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::size_t pos = 0;
  while (pos < all.size()) {
    // c_str() stops at the next zero byte, which cuts out one argument. After "app" pos goes from
    // 0 to 4, past the zero.
    std::string arg(all.c_str() + pos);
    if (arg == "--automation") return true;
    pos += arg.size() + 1;
  }
#endif
  return false;
}

void GtkApp::enable_automation() {
  webkit_web_context_set_automation_allowed(web_context_, TRUE);
  // The handler gets this as a raw pointer, so the app must live as long as the signal can fire.
  g_signal_connect(web_context_, "automation-started", G_CALLBACK(&GtkApp::on_automation_started), this);
}

void GtkApp::on_automation_started(WebKitWebContext*, WebKitAutomationSession* session, gpointer data) {
  auto* app = static_cast<GtkApp*>(data);
  auto* info = webkit_application_info_new();
  webkit_application_info_set_name(info, app->context_.identity.package_name.c_str());
  webkit_automation_session_set_application_info(session, info);
  webkit_application_info_unref(info);
  g_signal_connect(session, "create-web-view", G_CALLBACK(&GtkApp::on_automation_create_view), app);
}

void GtkApp::on_automation_close(WebKitWebView*, gpointer data) { static_cast<GtkApp*>(data)->request_exit(); }

WebKitWebView* GtkApp::on_automation_create_view(WebKitAutomationSession*, gpointer data) {
  auto* app = static_cast<GtkApp*>(data);
  // The driver gets the view of the first existing window, not a new one, and null while there is
  // no window.
  return app->windows_.empty() ? nullptr : app->windows_.front()->view;
}

}  // namespace fc::shell
