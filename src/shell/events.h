// Page listeners of named events ("worker://message"), registered by the
// page through "event|listen" and delivered by running a script in the page.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace fc::shell {

// Event names: letters, digits and "-", "/", ":", "_".
bool is_valid_event_name(std::string_view name);

class EventHub {
 public:
  // Registers page callback `handler` for `event`; answers the listener id.
  std::uint32_t listen(const std::string& event, std::uint32_t handler);
  void unlisten(const std::string& event, std::uint32_t id);
  // Drops every listener (the page was reloaded or left).
  void clear();

  // The scripts that deliver `payload` to every listener of `event`.
  std::vector<std::string> delivery_scripts(std::string_view event, const nlohmann::json& payload) const;

 private:
  struct Listener {
    std::string event;
    std::uint32_t id;
    std::uint32_t handler;
  };
  mutable std::mutex mutex_;
  std::vector<Listener> listeners_;
  std::uint32_t next_id_ = 1;
};

}  // namespace fc::shell
