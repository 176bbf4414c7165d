/*
 * Keeps the page's listeners behind one mutex and turns an event into one delivery for each
 * matching listener. deliveries copies what it needs into its result under the lock, so call,
 * script and delivery_scripts work on text that no longer depends on the hub.
 */
#include "shell/events.h"

#include <algorithm>
#include <cctype>

namespace fc::shell {

bool is_valid_event_name(std::string_view name) {
  if (name.empty()) return false;
  return std::all_of(name.begin(), name.end(), [](char c) {
    // isalnum is undefined for a negative char, hence the cast.
    return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '/' || c == ':' || c == '_';
  });
}

std::uint32_t EventHub::listen(const std::string& event, std::uint32_t handler, std::string window) {
  std::lock_guard lock(mutex_);
  // clear does not reset the counter, so an id from an earlier page does not match a newer
  // listener.
  std::uint32_t id = next_id_++;
  listeners_.push_back({event, id, handler, std::move(window)});
  return id;
}

void EventHub::unlisten(const std::string& event, std::uint32_t id) {
  std::lock_guard lock(mutex_);
  std::erase_if(listeners_, [&](const Listener& l) { return l.id == id && l.event == event; });
}

void EventHub::clear() {
  std::lock_guard lock(mutex_);
  listeners_.clear();
}

std::vector<std::string> EventHub::delivery_scripts(std::string_view event, const nlohmann::json& payload) const {
  std::vector<std::string> out;
  for (auto& d : deliveries(event, payload)) out.push_back(d.script());
  return out;
}

std::string EventDelivery::call() const { return target + "," + event + "," + payload; }

// The guard makes the script a no-op in a page without the bridge. Target "7,3" gives
// runCallback(7,3,{...}).
std::string EventDelivery::script() const {
  return "window.__FC_INTERNALS__&&window.__FC_INTERNALS__.runCallback(" + target + ",{\"event\":" + event +
         ",\"payload\":" + payload + "});";
}

std::vector<EventDelivery> EventHub::deliveries(std::string_view event, const nlohmann::json& payload,
                                                const std::optional<std::string>& window) const {
  std::vector<EventDelivery> out;
  std::lock_guard lock(mutex_);
  std::string event_text, payload_text;  // made once, for the first listener
  for (const auto& l : listeners_) {
    if (l.event != event) continue;
    if (window && l.window != *window) continue;
    // Even an empty name dumps as two quotes, so empty text means not made yet.
    if (event_text.empty()) {
      const auto replace = nlohmann::json::error_handler_t::replace;
      // With replace, invalid UTF-8 becomes a replacement character instead of an exception.
      event_text = nlohmann::json(l.event).dump(-1, ' ', false, replace);
      payload_text = payload.dump(-1, ' ', false, replace);
    }
    out.push_back({l.window, std::to_string(l.handler) + "," + std::to_string(l.id), event_text, payload_text});
  }
  return out;
}

}  // namespace fc::shell
