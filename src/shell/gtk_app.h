// The shell on GTK 3 and WebKitGTK 4.1: the application object. Its parts:
//   gtk_app.cpp         the event loop, the handle, exit and relaunch, the builder
//   gtk_window.cpp      the windows and their web views
//   asset_scheme.cpp    the page's own scheme, answered from the embedded assets
//   gtk_plugin_host.cpp what the plugins reach of the shell
//   automation.cpp      WebDriver sessions of test builds
// Only these files see this header.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "shell/app.h"
#include "shell/assets.h"
#include "shell/builtins.h"
#include "shell/plugins/host.h"
#include "shell/script_queue.h"

namespace fc::shell {

class GtkApp;

struct WindowRec {
  GtkApp* app = nullptr;
  WindowConfig config;
  GtkWidget* window = nullptr;
  WebKitWebView* view = nullptr;
  int reloads_after_crash = 0;
};

// Whether the test build was asked by WebKitWebDriver to be driven.
bool automation_requested();

// Registers the page's scheme on `context`, answered from `app`'s assets.
void register_asset_scheme(WebKitWebContext* context, GtkApp* app);

// The plugin host placed in the managed state.
std::shared_ptr<plugins::PluginHost> make_plugin_host(std::weak_ptr<GtkApp> app);

class GtkApp final : public App, public AppHandle, public std::enable_shared_from_this<GtkApp> {
 public:
  GtkApp(GeneratedContext context, std::shared_ptr<StateStore> state, IpcRouter router, SetupHook setup,
         std::vector<Plugin> plugins, ShellLayers layers);

  // Installs the built-in functions and the plugins' functions, and places
  // the plugin host.
  void install_builtins();

  // AppHandle
  void emit(std::string_view event, const nlohmann::json& payload) override;
  StateStore& state() override { return *state_; }
  Runtime& runtime() override { return runtime_; }
  const std::filesystem::path& resource_dir() const override { return resources_; }
  void run_on_main(std::function<void()> fn) override;
  void wait_for_event_room() override;

  // App
  AppHandlePtr handle() override { return shared_from_this(); }
  [[noreturn]] void run(RunCallback callback) override;

  // Runs `script` in the page of window `label`, after every script sent
  // before it. Any thread.
  void run_script(const std::string& label, const std::string& script);
  // Ends the program through its orderly exit, then starts `executable` in
  // its place. Main thread.
  void relaunch(std::filesystem::path executable);
  // The window labelled `label`, or null. Main thread.
  GtkWindow* window(const std::string& label) const;

  // A folder of the shell's own that goes when the event loop ends.
  void remove_at_end(std::filesystem::path folder) { remove_at_end_ = std::move(folder); }

  const GeneratedContext& context() const { return context_; }
  const AssetTable& assets() const { return assets_; }
  ShellCore& core() { return core_; }

 private:
  friend void register_asset_scheme(WebKitWebContext*, GtkApp*);

  void start();
  void request_exit();
  // Sends each page what waits for it, as one script. Main thread.
  void run_scripts();

  // gtk_window.cpp
  Status create_windows();
  Status prepare_web_context();
  void build_window(WindowRec& rec);
  void set_icon(GtkWindow* win);
  static gboolean on_delete(GtkWidget*, GdkEvent*, gpointer data);
  static gboolean on_script_message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                                    gpointer data);
  static gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                   gpointer);
  static GtkWidget* on_create(WebKitWebView*, WebKitNavigationAction*, gpointer);
  static void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer data);
  static void on_web_process_terminated(WebKitWebView* view, WebKitWebProcessTerminationReason reason, gpointer data);

  // automation.cpp
  void enable_automation();
  static void on_automation_started(WebKitWebContext*, WebKitAutomationSession* session, gpointer data);
  static void on_automation_close(WebKitWebView*, gpointer data);
  static WebKitWebView* on_automation_create_view(WebKitAutomationSession*, gpointer data);

  static gboolean on_quit_signal(gpointer data);

  GeneratedContext context_;
  AssetTable assets_;
  std::shared_ptr<StateStore> state_;
  IpcRouter router_;
  SetupHook setup_;
  std::vector<Plugin> plugins_;
  ShellLayers layers_;
  std::filesystem::path resources_;
  bool automation_;
  std::shared_ptr<ScriptQueue> scripts_;
  ShellCore core_;
  RunCallback callback_;
  WebKitWebContext* web_context_ = nullptr;
  std::vector<std::unique_ptr<WindowRec>> windows_;
  bool exiting_ = false;
  std::filesystem::path relaunch_;  // started in place of the program when the loop ends
  std::filesystem::path remove_at_end_;
  Runtime runtime_;
};

}  // namespace fc::shell
