// The shell on GTK 3 and WebKitGTK 4.1.
#include <glib-unix.h>
#include <gtk/gtk.h>
#include <libsoup/soup.h>
#include <unistd.h>
#include <webkit2/webkit2.h>

#include <array>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <iterator>

#include "platform/process_paths.h"
#include "platform/random.h"
#include "platform/replace_process.h"
#include "shell/app.h"
#include "shell/bridge_script.h"
#include "shell/csp.h"
#include "shell/events.h"
#include "shell/plugins/host.h"
#include "shell/plugins/path_builtin.h"
#include "shell/plugins/product.h"

namespace fc::shell {

class GtkApp;

namespace {

constexpr const char* kMessageHandler = "fc";

std::string hex(std::span<const std::uint8_t> bytes) {
  static constexpr char digits[] = "0123456789abcdef";
  std::string out;
  for (auto b : bytes) {
    out += digits[b >> 4];
    out += digits[b & 15];
  }
  return out;
}

// Whether the test build was asked by WebKitWebDriver to be driven.
bool automation_requested() {
#ifdef FC_TEST_AUTOMATION
  std::ifstream in("/proc/self/cmdline", std::ios::binary);
  std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::size_t pos = 0;
  while (pos < all.size()) {
    std::string arg(all.c_str() + pos);
    if (arg == "--automation") return true;
    pos += arg.size() + 1;
  }
#endif
  return false;
}

struct WindowRec {
  GtkApp* app = nullptr;
  WindowConfig config;
  GtkWidget* window = nullptr;
  WebKitWebView* view = nullptr;
  int reloads_after_crash = 0;
};

// A page whose content process keeps dying is not reloaded forever.
constexpr int kMaxCrashReloads = 3;

}  // namespace

class GtkApp final : public App, public AppHandle, public std::enable_shared_from_this<GtkApp> {
 public:
  GtkApp(GeneratedContext context, std::shared_ptr<StateStore> state, IpcRouter router, SetupHook setup,
         std::vector<Plugin> plugins)
      : context_(std::move(context)),
        assets_(*context_.assets),
        state_(std::move(state)),
        router_(std::move(router)),
        setup_(std::move(setup)),
        plugins_(std::move(plugins)),
        resources_(platform::resource_dir()),
        automation_(automation_requested()) {}

  void install_builtins() {
    router_.add_builtin("event|listen", [this](Invocation& inv, const CallSource&) {
      auto event = arg_string(inv, "event");
      if (!event) return inv.responder.reject(event.error());
      if (!is_valid_event_name(*event)) return inv.responder.reject("invalid event name");
      auto handler = inv.args.find("handler");
      if (handler == inv.args.end() || !handler->is_number_unsigned())
        return inv.responder.reject(invalid_args_text("handler", inv.name, "invalid type, expected a callback id"));
      inv.responder.resolve(events_.listen(*event, handler->get<std::uint32_t>()));
    });
    router_.add_builtin("event|unlisten", [this](Invocation& inv, const CallSource&) {
      auto event = arg_string(inv, "event");
      if (!event) return inv.responder.reject(event.error());
      auto id = inv.args.find("eventId");
      if (id == inv.args.end() || !id->is_number_unsigned())
        return inv.responder.reject(invalid_args_text("eventId", inv.name, "invalid type, expected an event id"));
      events_.unlisten(*event, id->get<std::uint32_t>());
      inv.responder.resolve(nullptr);
    });
    router_.add_builtin("event|emit", [this](Invocation& inv, const CallSource&) {
      auto event = arg_string(inv, "event");
      if (!event) return inv.responder.reject(event.error());
      if (!is_valid_event_name(*event)) return inv.responder.reject("invalid event name");
      emit(*event, inv.args.value("payload", nlohmann::json()));
      inv.responder.resolve(nullptr);
    });
    router_.add_builtin("path|resolve_directory",
                        plugins::resolve_directory_builtin(plugins::product_layers().user_dirs));
    state_->manage<plugins::PluginHost>(std::make_shared<Host>(weak_from_this()));
    for (auto& p : plugins_) {
      if (auto it = context_.plugins.find(p.name); it != context_.plugins.end()) p.settings = *it;
      for (auto& [fn, body] : p.functions) router_.add_builtin("plugin:" + p.name + "|" + fn, body);
    }
  }

  // AppHandle
  void emit(std::string_view event, const nlohmann::json& payload) override {
    if (!is_valid_event_name(event)) return;
    run_on_main([self = shared_from_this(), event = std::string(event), payload] {
      for (const auto& script : self->events_.delivery_scripts(event, payload))
        for (auto& w : self->windows_)
          webkit_web_view_evaluate_javascript(w->view, script.c_str(), static_cast<gssize>(script.size()), nullptr,
                                              nullptr, nullptr, nullptr, nullptr);
    });
  }
  StateStore& state() override { return *state_; }
  Runtime& runtime() override { return runtime_; }
  const std::filesystem::path& resource_dir() const override { return resources_; }
  void run_on_main(std::function<void()> fn) override {
    auto* heap = new std::function<void()>(std::move(fn));
    g_idle_add_full(
        G_PRIORITY_DEFAULT,
        [](gpointer data) -> gboolean {
          (*static_cast<std::function<void()>*>(data))();
          return G_SOURCE_REMOVE;
        },
        heap, [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
  }

  // App
  AppHandlePtr handle() override { return shared_from_this(); }

  [[noreturn]] void run(RunCallback callback) override {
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
    std::fflush(stdout);
    std::fflush(stderr);
    if (!relaunch_.empty()) {
      const std::string error = platform::replace_process(relaunch_);
      std::fprintf(stderr, "relaunch failed: %s\n", error.c_str());
      std::fflush(stderr);
      _exit(1);
    }
    _exit(0);
  }

 private:
  // When the loop has started: windows, then the setup hook, then Ready.
  void start() {
    if (auto status = create_windows(); !status) {
      std::fprintf(stderr, "Failed to setup app: %s\n", status.error().c_str());
      std::fflush(stderr);
      _exit(101);
    }
    if (setup_) setup_(shared_from_this());
    if (callback_) callback_(shared_from_this(), RunEvent::Ready);
  }

  Status create_windows() {
    web_context_ = webkit_web_context_new();
    // The content processes run in WebKit's own sandbox.
    webkit_web_context_set_sandbox_enabled(web_context_, TRUE);
    webkit_web_context_register_uri_scheme(web_context_, std::string(kAppScheme).c_str(), &GtkApp::on_scheme_request,
                                           this, nullptr);
    auto* security = webkit_web_context_get_security_manager(web_context_);
    webkit_security_manager_register_uri_scheme_as_secure(security, std::string(kAppScheme).c_str());
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, std::string(kAppScheme).c_str());
    if (automation_) {
      webkit_web_context_set_automation_allowed(web_context_, TRUE);
      g_signal_connect(web_context_, "automation-started", G_CALLBACK(&GtkApp::on_automation_started), this);
    }
    if (context_.windows.empty()) return fail("the configuration names no window");
    for (const auto& config : context_.windows) {
      if (!assets_.find("/" + config.url))
        return fail("window " + config.label + ": page " + config.url + " is not in the embedded assets");
      auto rec = std::make_unique<WindowRec>();
      rec->app = this;
      rec->config = config;
      build_window(*rec);
      windows_.push_back(std::move(rec));
    }
    return {};
  }

  void build_window(WindowRec& rec) {
    const WindowConfig& c = rec.config;
    auto* content = webkit_user_content_manager_new();
    webkit_user_content_manager_register_script_message_handler_with_reply(content, kMessageHandler, nullptr);
    g_signal_connect(content, (std::string("script-message-with-reply-received::") + kMessageHandler).c_str(),
                     G_CALLBACK(&GtkApp::on_script_message), &rec);
    const std::string origin_pattern = std::string(kAppScheme) + "://" + std::string(kAppHost) + "/*";
    const char* allow[] = {origin_pattern.c_str(), nullptr};
    auto script_text = bridge_script(router_.key(), c.label);
    auto* script = webkit_user_script_new(script_text.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                          WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, allow, nullptr);
    webkit_user_content_manager_add_script(content, script);
    webkit_user_script_unref(script);

    rec.view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", web_context_, "user-content-manager",
                                            content, "is-controlled-by-automation", automation_ ? TRUE : FALSE,
                                            nullptr));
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
    plugins::attach_web_view_hooks(rec.view, c.drag_drop, weak_from_this());

    rec.window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    auto* win = GTK_WINDOW(rec.window);
    gtk_window_set_title(win, c.title.c_str());
    gtk_window_set_default_size(win, c.width, c.height);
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

    const std::string url = std::string(kAppScheme) + "://" + std::string(kAppHost) + "/" + c.url;
    webkit_web_view_load_uri(rec.view, url.c_str());
    if (c.visible) {
      gtk_widget_show_all(rec.window);
      if (c.focus) gtk_window_present(win);
    }
  }

  void set_icon(GtkWindow* win) {
    const auto& icon = context_.window_icon;
    if (icon.rgba.empty() || icon.rgba.size() != static_cast<std::size_t>(icon.width * icon.height * 4)) return;
    auto* pixbuf = gdk_pixbuf_new_from_data(icon.rgba.data(), GDK_COLORSPACE_RGB, TRUE, 8, icon.width, icon.height,
                                            icon.width * 4, nullptr, nullptr);
    gtk_window_set_icon(win, pixbuf);
    g_object_unref(pixbuf);
  }

  void request_exit() {
    if (exiting_) return;
    exiting_ = true;
    auto self = shared_from_this();
    if (callback_) callback_(self, RunEvent::ExitRequested);
    if (callback_) callback_(self, RunEvent::Exit);
    for (auto& w : windows_) {
      if (w->window) gtk_widget_destroy(w->window);
      w->window = nullptr;
    }
    gtk_main_quit();
  }

  // GTK and WebKit callbacks

  static gboolean on_quit_signal(gpointer data) {
    static_cast<GtkApp*>(data)->request_exit();
    return G_SOURCE_CONTINUE;
  }

  static gboolean on_delete(GtkWidget*, GdkEvent*, gpointer data) {
    static_cast<GtkApp*>(data)->request_exit();
    return TRUE;
  }

  static gboolean on_script_message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                                    gpointer data) {
    auto* rec = static_cast<WindowRec*>(data);
    GtkApp* app = rec->app;
    std::string raw;
    if (jsc_value_is_string(value)) {
      char* text = jsc_value_to_string(value);
      raw = text;
      g_free(text);
    }
    const char* uri = webkit_web_view_get_uri(rec->view);
    CallSource source{rec->config.label, uri != nullptr && is_local_origin(uri)};
    JSCContext* js = jsc_value_get_context(value);
    g_object_ref(js);
    webkit_script_message_reply_ref(reply);
    auto self = app->shared_from_this();
    Responder responder([self, reply, js](bool ok, nlohmann::json answer) {
      nlohmann::json body = {{"ok", ok}, {ok ? "value" : "error", std::move(answer)}};
      std::string text = body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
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

  static void on_scheme_request(WebKitURISchemeRequest* request, gpointer data) {
    auto* app = static_cast<GtkApp*>(data);
    const char* uri = webkit_uri_scheme_request_get_uri(request);
    const char* path_c = webkit_uri_scheme_request_get_path(request);
    std::string path = path_c ? path_c : "";
    std::optional<std::string> bytes;
    if (uri && is_local_origin(uri)) bytes = app->assets_.get_asset(path);
    if (!bytes) {
      finish(request, 404, "Not Found", "text/plain", "not found", {});
      return;
    }
    auto type = asset_content_type(path, *bytes);
    std::vector<std::pair<std::string, std::string>> headers;
    if (type == "text/html")
      headers.emplace_back("Content-Security-Policy", csp_header(app->context_.csp, app->assets_.script_hashes_for(path)));
    finish(request, 200, "OK", std::string(type), std::move(*bytes), headers);
  }

  static void finish(WebKitURISchemeRequest* request, int status, const char* reason, const std::string& type,
                     std::string body, const std::vector<std::pair<std::string, std::string>>& headers) {
    auto* holder = new std::string(std::move(body));
    GBytes* gbytes = g_bytes_new_with_free_func(holder->data(), holder->size(),
                                                [](gpointer p) { delete static_cast<std::string*>(p); }, holder);
    const gsize size = g_bytes_get_size(gbytes);
    GInputStream* stream = g_memory_input_stream_new_from_bytes(gbytes);
    g_bytes_unref(gbytes);
    auto* response = webkit_uri_scheme_response_new(stream, static_cast<gint64>(size));
    g_object_unref(stream);
    webkit_uri_scheme_response_set_status(response, static_cast<guint>(status), reason);
    webkit_uri_scheme_response_set_content_type(response, type.c_str());
    auto* soup_headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    soup_message_headers_append(soup_headers, "Content-Type", type.c_str());
    for (const auto& [name, value] : headers) soup_message_headers_append(soup_headers, name.c_str(), value.c_str());
    webkit_uri_scheme_response_set_http_headers(response, soup_headers);
    webkit_uri_scheme_request_finish_with_response(request, response);
    g_object_unref(response);
  }

  // The page stays on its own origin: other navigations and new windows are refused.
  static gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                   gpointer) {
    if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return FALSE;
    auto* action = webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    auto* request = webkit_navigation_action_get_request(action);
    const char* uri = webkit_uri_request_get_uri(request);
    if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && uri &&
        (is_local_origin(uri) || std::string_view(uri) == "about:blank"))
      return FALSE;
    webkit_policy_decision_ignore(decision);
    return TRUE;
  }

  static GtkWidget* on_create(WebKitWebView*, WebKitNavigationAction*, gpointer) { return nullptr; }

  static void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
    // A new document has none of the old one's listeners.
    if (event == WEBKIT_LOAD_STARTED) static_cast<WindowRec*>(data)->app->events_.clear();
  }

  static void on_web_process_terminated(WebKitWebView* view, WebKitWebProcessTerminationReason reason,
                                        gpointer data) {
    auto* rec = static_cast<WindowRec*>(data);
    if (reason == WEBKIT_WEB_PROCESS_TERMINATED_BY_API || rec->app->exiting_) return;
    const char* why = reason == WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT ? "memory limit" : "crash";
    if (rec->reloads_after_crash >= kMaxCrashReloads) {
      std::fprintf(stderr, "web content process ended (%s) again; not reloading the page\n", why);
      return;
    }
    ++rec->reloads_after_crash;
    std::fprintf(stderr, "web content process ended (%s); reloading the page\n", why);
    webkit_web_view_reload(view);
  }

  static void on_automation_started(WebKitWebContext*, WebKitAutomationSession* session, gpointer data) {
    auto* app = static_cast<GtkApp*>(data);
    auto* info = webkit_application_info_new();
    webkit_application_info_set_name(info, app->context_.identity.package_name.c_str());
    webkit_automation_session_set_application_info(session, info);
    webkit_application_info_unref(info);
    g_signal_connect(session, "create-web-view", G_CALLBACK(&GtkApp::on_automation_create_view), app);
  }

  static void on_automation_close(WebKitWebView*, gpointer data) { static_cast<GtkApp*>(data)->request_exit(); }

  static WebKitWebView* on_automation_create_view(WebKitAutomationSession*, gpointer data) {
    auto* app = static_cast<GtkApp*>(data);
    return app->windows_.empty() ? nullptr : app->windows_.front()->view;
  }

  // What the plugins reach of the shell (placed in the managed state).
  class Host final : public plugins::PluginHost {
   public:
    explicit Host(std::weak_ptr<GtkApp> app) : app_(std::move(app)) {}
    nlohmann::json plugin_settings(std::string_view plugin) const override {
      auto app = app_.lock();
      if (!app) return nlohmann::json::object();
      auto it = app->context_.plugins.find(std::string(plugin));
      return it == app->context_.plugins.end() ? nlohmann::json::object() : *it;
    }
    std::string app_version() const override {
      auto app = app_.lock();
      return app ? app->context_.identity.version : std::string();
    }
    void send_to_channel(const std::string& window_label, std::uint32_t channel,
                         const nlohmann::json& message) override {
      auto app = app_.lock();
      if (!app) return;
      app->run_on_main([app, window_label, script = plugins::channel_script(channel, message)] {
        for (auto& w : app->windows_)
          if (w->config.label == window_label)
            webkit_web_view_evaluate_javascript(w->view, script.c_str(), static_cast<gssize>(script.size()), nullptr,
                                                nullptr, nullptr, nullptr, nullptr);
      });
    }
    GtkWindow* window(const std::string& label) override {
      auto app = app_.lock();
      if (!app) return nullptr;
      for (auto& w : app->windows_)
        if (w->config.label == label && w->window != nullptr) return GTK_WINDOW(w->window);
      return nullptr;
    }
    void request_relaunch(std::filesystem::path executable) override {
      auto app = app_.lock();
      if (!app) return;
      app->run_on_main([app, executable = std::move(executable)] {
        if (app->exiting_) return;
        app->relaunch_ = executable;
        app->request_exit();
      });
    }

   private:
    std::weak_ptr<GtkApp> app_;
  };

  GeneratedContext context_;
  AssetTable assets_;
  std::shared_ptr<StateStore> state_;
  IpcRouter router_;
  SetupHook setup_;
  std::vector<Plugin> plugins_;
  std::filesystem::path resources_;
  bool automation_;
  EventHub events_;
  RunCallback callback_;
  WebKitWebContext* web_context_ = nullptr;
  std::vector<std::unique_ptr<WindowRec>> windows_;
  bool exiting_ = false;
  std::filesystem::path relaunch_;  // started in place of the program when the loop ends
  Runtime runtime_;
};

Result<Builder> Builder::with_defaults() {
  std::array<std::uint8_t, 16> key{};
  if (auto status = platform::random_bytes(key); !status)
    return fail("failed to make the page bindings' key: " + status.error());
  Builder b;
  b.key_ = hex(key);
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

Result<std::unique_ptr<App>> Builder::build(GeneratedContext context) {
  for (const auto& p : plugins_)
    if (is_reserved_area(p.name)) return fail("plugin name " + p.name + " is reserved by the shell");
  if (!context.assets) return fail("the configuration carries no assets");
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
                                      std::move(plugins_));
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
