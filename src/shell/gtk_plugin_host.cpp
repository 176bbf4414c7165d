// What the plugins reach of the running shell: their settings, the
// program's version, page channels, windows and relaunch.
#include "shell/gtk_app.h"

namespace fc::shell {

namespace {

// The application owns the state store, which holds this host, so a strong pointer back would form
// a cycle. Each call locks the weak pointer for its own duration and, once the application is
// gone, does nothing or answers an empty value.
class Host final : public plugins::PluginHost {
 public:
  explicit Host(std::weak_ptr<GtkApp> app) : app_(std::move(app)) {}
  nlohmann::json plugin_settings(std::string_view plugin) const override {
    auto app = app_.lock();
    if (!app) return nlohmann::json::object();
    const auto& settings = app->context().plugins;
    auto it = settings.find(std::string(plugin));
    return it == settings.end() ? nlohmann::json::object() : *it;
  }
  std::string app_version() const override {
    auto app = app_.lock();
    return app ? app->context().identity.version : std::string();
  }
  void send_to_channel(const std::string& window_label, std::uint32_t channel, const nlohmann::json& message) override {
    // run_script queues the text behind earlier scripts, so messages to a window keep their order.
    if (auto app = app_.lock()) app->run_script(window_label, plugins::channel_script(channel, message));
  }
  void emit_plugin_event(const std::string& plugin, const std::string& event, const nlohmann::json& payload) override {
    auto app = app_.lock();
    if (!app) return;
    // The sender below captures a weak pointer, so a stored copy would not keep the application
    // alive.
    std::weak_ptr<GtkApp> weak = app;
    deliver_plugin_event(
        app->core().plugin_listeners,
        [weak](const std::string& label, const std::string& script) {
          if (auto a = weak.lock()) a->run_script(label, script);
        },
        plugin, event, payload);
  }
  // The pointer is borrowed from the window record; use it on the main thread only.
  GtkWindow* window(const std::string& label) override {
    auto app = app_.lock();
    return app ? app->window(label) : nullptr;
  }
  void request_relaunch(std::filesystem::path executable) override {
    auto app = app_.lock();
    if (!app) return;
    // relaunch belongs to the main thread, so the request returns before it happens.
    app->run_on_main([app, executable = std::move(executable)]() mutable { app->relaunch(std::move(executable)); });
  }

 private:
  std::weak_ptr<GtkApp> app_;
};

}  // namespace

std::shared_ptr<plugins::PluginHost> make_plugin_host(std::weak_ptr<GtkApp> app) {
  return std::make_shared<Host>(std::move(app));
}

}  // namespace fc::shell
