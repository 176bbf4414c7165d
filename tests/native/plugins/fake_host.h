// A plugin host for tests: settings and version to hand out, and a record
// of channel messages and relaunch requests.
#pragma once

#include <mutex>
#include <vector>

#include "shell/plugins/host.h"

namespace fc::testing {

// Answers the plugins' questions from public fields that a test sets beforehand, and keeps what
// they hand back in private lists. Channel messages and relaunch requests are appended under one
// mutex and read out as copies, so plugin code may call in from another thread while the test
// looks. Nothing is sent or restarted here; a test asserts on the recorded lists.
class FakeHost : public shell::plugins::PluginHost {
 public:
  struct ChannelMessage {
    std::string window;
    std::uint32_t channel;
    nlohmann::json message;
  };

  nlohmann::json settings = nlohmann::json::object();
  std::string version = "2026.1028.3";

  // The plugin's name is the key, so `settings["updater"]` reaches that plugin alone; a name
  // without settings gives an empty object, not null.
  nlohmann::json plugin_settings(std::string_view plugin) const override {
    auto it = settings.find(std::string(plugin));
    return it == settings.end() ? nlohmann::json::object() : *it;
  }
  std::string app_version() const override { return version; }
  void send_to_channel(const std::string& window_label, std::uint32_t channel, const nlohmann::json& message) override {
    std::lock_guard lock(mutex_);
    messages_.push_back({window_label, channel, message});
  }
  // No plugin under test emits plugin events.
  void emit_plugin_event(const std::string&, const std::string&, const nlohmann::json&) override {}
  GtkWindow* window(const std::string&) override { return nullptr; }
  void request_relaunch(std::filesystem::path executable) override {
    std::lock_guard lock(mutex_);
    relaunched_.push_back(std::move(executable));
  }

  std::vector<ChannelMessage> channel_messages() const {
    std::lock_guard lock(mutex_);
    return messages_;
  }
  std::vector<std::filesystem::path> relaunched() const {
    std::lock_guard lock(mutex_);
    return relaunched_;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<ChannelMessage> messages_;
  std::vector<std::filesystem::path> relaunched_;
};

}  // namespace fc::testing
