// Page listeners of named events ("worker://message"), registered by the
// page through "event|listen" and delivered by running a script in the page.
#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace fc::shell {

// Event names: letters, digits and "-", "/", ":", "_".
bool is_valid_event_name(std::string_view name);

// One delivery: the call that hands the event to one listener, and the
// window whose page gets it.
struct EventDelivery {
  std::string window;
  // The page's handler and the listener id, as text: "handler,id".
  std::string target;
  // The event's name and its payload, as JSON text.
  std::string event;
  std::string payload;

  // The delivery as an item of the bridge's runCallbacks list:
  // "handler,id,event,payload".
  std::string call() const;
  // The delivery as a script of its own.
  std::string script() const;
};

class EventHub {
 public:
  // Registers page callback `handler` of window `window` for `event`;
  // answers the listener id.
  std::uint32_t listen(const std::string& event, std::uint32_t handler, std::string window = {});
  void unlisten(const std::string& event, std::uint32_t id);
  // Drops every listener (the page was reloaded or left).
  void clear();

  // The scripts that deliver `payload` to every listener of `event`.
  std::vector<std::string> delivery_scripts(std::string_view event, const nlohmann::json& payload) const;

  // The deliveries of `payload` to the listeners of `event`: of every
  // window, or of window `*window` only.
  std::vector<EventDelivery> deliveries(std::string_view event, const nlohmann::json& payload,
                                        const std::optional<std::string>& window = std::nullopt) const;

 private:
  struct Listener {
    std::string event;
    std::uint32_t id;
    std::uint32_t handler;
    std::string window;
  };
  mutable std::mutex mutex_;
  std::vector<Listener> listeners_;
  std::uint32_t next_id_ = 1;
};

}  // namespace fc::shell
