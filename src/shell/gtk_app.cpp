// The shell on GTK 3 and WebKitGTK 4.1: the event loop, the application
// handle, exit and relaunch, and the builder.
#include "shell/gtk_app.h"

#include <glib-unix.h>
#include <unistd.h>

#include <array>
#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "platform/glib_home.h"
#include "platform/process_paths.h"
#include "platform/random.h"
#include "platform/replace_process.h"
#include "shell/page_batch.h"

namespace fc::shell {

namespace {

std::string hex(std::span<const std::uint8_t> bytes) {
  static constexpr char digits[] = "0123456789abcdef";
  std::string out;
  for (auto b : bytes) {
    out += digits[b >> 4];
    out += digits[b & 15];
  }
  return out;
}

}  // namespace

GtkApp::GtkApp(GeneratedContext context, std::shared_ptr<StateStore> state, IpcRouter router, SetupHook setup,
               std::vector<Plugin> plugins, ShellLayers layers)
    : context_(std::move(context)),
      assets_(*context_.assets),
      state_(std::move(state)),
      router_(std::move(router)),
      setup_(std::move(setup)),
      plugins_(std::move(plugins)),
      layers_(std::move(layers)),
      resources_(platform::resource_dir()),
      automation_(automation_requested()),
      scripts_(std::make_shared<ScriptQueue>([this] {
        // Every batch leaves from the main loop; the application lives until
        // the process ends.
        run_on_main([this] { run_scripts(); });
      })) {}

void GtkApp::install_builtins() {
  for (auto& p : plugins_) {
    if (auto it = context_.plugins.find(p.name); it != context_.plugins.end()) p.settings = *it;
  }
  std::weak_ptr<GtkApp> weak = weak_from_this();
  ScriptRunner run = [weak](const std::string& label, const std::string& script) {
    if (auto app = weak.lock()) app->run_script(label, script);
  };
  shell::install_builtins(router_, core_, std::move(run), plugins_, layers_.user_dirs);
  state_->manage<plugins::PluginHost>(make_plugin_host(weak));
}

void GtkApp::emit(std::string_view event, const nlohmann::json& payload) {
  queue_event(core_.events, *scripts_, event, payload);
}

void GtkApp::wait_for_event_room() {
  // Only the main thread makes room: there, waiting would never end.
  if (g_main_context_is_owner(g_main_context_default())) return;
  scripts_->wait_for_room();
}

void GtkApp::run_script(const std::string& label, const std::string& script) { scripts_->push(label, script); }

void GtkApp::run_scripts() {
  for (auto& batch : scripts_->take()) {
    WebKitWebView* view = nullptr;
    for (auto& w : windows_)
      if (w->config.label == batch.window && w->view != nullptr) view = w->view;
    // The next batch of a page leaves when this one has run: what the page
    // cannot take yet waits in the queue, within its bound.
    if (view != nullptr) run_batch(view, scripts_, std::move(batch));
    else scripts_->finished(batch.window);
  }
}

void GtkApp::run_on_main(std::function<void()> fn) {
  auto* heap = new std::function<void()>(std::move(fn));
  g_idle_add_full(
      G_PRIORITY_DEFAULT,
      [](gpointer data) -> gboolean {
        // Main-loop work runs inside GLib's C frames: nothing may leave it.
        try {
          (*static_cast<std::function<void()>*>(data))();
        } catch (const std::exception& e) {
          std::fprintf(stderr, "main-thread task failed: %s\n", e.what());
        } catch (...) {
          std::fprintf(stderr, "main-thread task failed: unknown exception\n");
        }
        return G_SOURCE_REMOVE;
      },
      heap, [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
}

GtkWindow* GtkApp::window(const std::string& label) const {
  for (const auto& w : windows_)
    if (w->config.label == label && w->window != nullptr) return GTK_WINDOW(w->window);
  return nullptr;
}

void GtkApp::relaunch(std::filesystem::path executable) {
  if (exiting_) return;
  relaunch_ = std::move(executable);
  request_exit();
}

void GtkApp::run(RunCallback callback) {
  callback_ = std::move(callback);
  g_unix_signal_add(SIGTERM, &GtkApp::on_quit_signal, this);
  g_unix_signal_add(SIGINT, &GtkApp::on_quit_signal, this);
  g_idle_add_full(
      G_PRIORITY_HIGH,
      [](gpointer data) -> gboolean {
        static_cast<GtkApp*>(data)->start();
        return G_SOURCE_REMOVE;
      },
      this, nullptr);
  gtk_main();
  if (!remove_at_end_.empty()) {
    std::error_code ec;
    std::filesystem::remove_all(remove_at_end_, ec);
  }
  std::fflush(stdout);
  std::fflush(stderr);
  if (!relaunch_.empty()) {
    std::vector<std::string> arguments;
#ifdef FC_TEST_AUTOMATION
    // A driven test build stays drivable after a relaunch (its driver
    // reattaches through the inherited inspector address).
    if (automation_) arguments.emplace_back("--automation");
#endif
    const std::string error = platform::replace_process(relaunch_, arguments);
    std::fprintf(stderr, "relaunch failed: %s\n", error.c_str());
    std::fflush(stderr);
    _exit(1);
  }
  _exit(0);
}

// When the loop has started: windows, then the setup hook, then Ready.
void GtkApp::start() {
  if (auto status = create_windows(); !status) {
    std::fprintf(stderr, "Failed to setup app: %s\n", status.error().c_str());
    std::fflush(stderr);
    _exit(101);
  }
  if (setup_) setup_(shared_from_this());
  if (callback_) callback_(shared_from_this(), RunEvent::Ready);
}

void GtkApp::request_exit() {
  if (exiting_) return;
  exiting_ = true;
  // The exit hook stops the worker on this thread: its reader must not wait
  // for room that only this thread could make.
  scripts_->close();
  auto self = shared_from_this();
  if (callback_) callback_(self, RunEvent::ExitRequested);
  if (callback_) callback_(self, RunEvent::Exit);
  for (auto& w : windows_) {
    if (w->window) gtk_widget_destroy(w->window);
    w->window = nullptr;
  }
  gtk_main_quit();
}

gboolean GtkApp::on_quit_signal(gpointer data) {
  static_cast<GtkApp*>(data)->request_exit();
  return G_SOURCE_CONTINUE;
}

Result<Builder> Builder::with_defaults() {
  // Before anything asks GLib for a user folder: a HOME that is no folder
  // would keep the web view's sandbox from starting.
  auto home = platform::settle_glib_home();
  if (!home) return fail(home.error());
  std::array<std::uint8_t, 16> key{};
  if (auto status = platform::random_bytes(key); !status)
    return fail("failed to make the page bindings' key: " + status.error());
  Builder b;
  b.key_ = hex(key);
  if (*home) b.private_home_ = **home;
  return b;
}

Builder& Builder::plugin(Plugin p) {
  plugins_.push_back(std::move(p));
  return *this;
}

Builder& Builder::invoke_handler(IpcRouter::CommandHandler handler) {
  handler_ = std::move(handler);
  return *this;
}

Builder& Builder::setup(SetupHook hook) {
  setup_ = std::move(hook);
  return *this;
}

Builder& Builder::layers(ShellLayers layers) {
  layers_ = std::move(layers);
  return *this;
}

Result<std::unique_ptr<App>> Builder::build(GeneratedContext context) {
  for (const auto& p : plugins_)
    if (is_reserved_area(p.name)) return fail("plugin name " + p.name + " is reserved by the shell");
  if (!context.assets) return fail("the configuration carries no assets");
  if (!layers_.user_dirs || !layers_.notifications) return fail("the shell's platform layers are missing");
  auto permissions = PermissionList::resolve(context.capabilities);
  if (!permissions) return fail(permissions.error());
  g_set_prgname(context.identity.package_name.c_str());
  g_set_application_name(context.identity.product_name.c_str());
  if (!gtk_init_check(nullptr, nullptr)) {
    const char* display = std::getenv("DISPLAY");
    return fail(std::string("cannot open display: ") + (display ? display : ""));
  }
  IpcRouter router(key_, std::move(permissions.value()));
  router.set_command_handler(std::move(handler_));
  auto app = std::make_shared<GtkApp>(std::move(context), state_, std::move(router), std::move(setup_),
                                      std::move(plugins_), std::move(layers_));
  app->remove_at_end(private_home_);
  app->install_builtins();
  // The App interface is handed out as a unique owner, while handles keep
  // the object alive through shared ownership; the process ends inside run().
  struct Owner final : App {
    std::shared_ptr<GtkApp> app;
    [[noreturn]] void run(RunCallback cb) override { app->run(std::move(cb)); }
    AppHandlePtr handle() override { return app->handle(); }
  };
  auto owner = std::make_unique<Owner>();
  owner->app = std::move(app);
  return std::unique_ptr<App>(std::move(owner));
}

}  // namespace fc::shell
