#include "shell/events.h"

#include <algorithm>
#include <cctype>

namespace fc::shell {

bool is_valid_event_name(std::string_view name) {
  if (name.empty()) return false;
  return std::all_of(name.begin(), name.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '/' || c == ':' || c == '_';
  });
}

std::uint32_t EventHub::listen(const std::string& event, std::uint32_t handler, std::string window) {
  std::lock_guard lock(mutex_);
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

std::string EventDelivery::script() const {
  return "window.__FC_INTERNALS__&&window.__FC_INTERNALS__.runCallback(" + call + ");";
}

std::vector<EventDelivery> EventHub::deliveries(std::string_view event, const nlohmann::json& payload,
                                                const std::optional<std::string>& window) const {
  std::vector<EventDelivery> out;
  std::lock_guard lock(mutex_);
  std::string payload_text;
  for (const auto& l : listeners_) {
    if (l.event != event) continue;
    if (window && l.window != *window) continue;
    if (payload_text.empty()) {
      nlohmann::json body = {{"event", l.event}, {"payload", payload}};
      payload_text = body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
      // The id member differs per listener; keep it out of the shared text.
    }
    out.push_back({l.window, std::to_string(l.handler) + "," + std::to_string(l.id) + "," + payload_text});
  }
  return out;
}

}  // namespace fc::shell
