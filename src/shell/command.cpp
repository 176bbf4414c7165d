/*
 * Carries one answer per command back to the page and reads the command's arguments. Copies of a
 * Responder share one Shared state, so whichever copy answers first settles the call for all of
 * them. The arg_ functions look a key up through find_arg and return either the value or a
 * complete failure text, which a command can pass straight to reject.
 */
#include "shell/command.h"

#include <atomic>

namespace fc::shell {

struct Responder::Shared {
  Sink sink;
  std::atomic<bool> answered{false};

  void answer(bool ok, nlohmann::json value) {
    // exchange sets the flag and reads its old value in one step, so of two threads answering at
    // once only one reaches the sink.
    if (answered.exchange(true)) return;
    if (sink) sink(ok, std::move(value));
  }
  // Runs when the last copy of the responder is gone. After a real answer the flag is set and this
  // does nothing.
  ~Shared() { answer(false, "command ended without an answer"); }
};

Responder::Responder(Sink sink) : shared_(std::make_shared<Shared>()) { shared_->sink = std::move(sink); }

void Responder::resolve(nlohmann::json value) const {
  // A default-made Responder has no shared state and drops its answers.
  if (shared_) shared_->answer(true, std::move(value));
}

void Responder::reject(nlohmann::json value) const {
  if (shared_) shared_->answer(false, std::move(value));
}

std::string invalid_args_text(std::string_view key, std::string_view command, std::string_view reason) {
  std::string text = "invalid args `";
  text.append(key).append("` for command `").append(command).append("`: ").append(reason);
  return text;
}

std::string command_not_found_text(std::string_view name) {
  std::string text = "Command ";
  text.append(name).append(" not found");
  return text;
}

namespace {

const char* json_kind(const nlohmann::json& v) {
  switch (v.type()) {
    case nlohmann::json::value_t::null: return "null";
    case nlohmann::json::value_t::boolean: return "boolean";
    case nlohmann::json::value_t::number_integer:
    case nlohmann::json::value_t::number_unsigned: return "integer";
    case nlohmann::json::value_t::number_float: return "floating point";
    case nlohmann::json::value_t::string: return "string";
    case nlohmann::json::value_t::array: return "sequence";
    case nlohmann::json::value_t::object: return "map";
    // Binary and discarded values end up here.
    default: return "value";
  }
}

std::string missing_reason(const Invocation& inv, std::string_view key) {
  std::string reason = "command ";
  reason.append(inv.name).append(" missing required key ").append(key);
  return reason;
}

// For the number 5 where text is wanted: "invalid type: integer, expected a string".
std::string type_reason(const nlohmann::json& got, std::string_view expected) {
  std::string reason = "invalid type: ";
  reason.append(json_kind(got)).append(", expected ").append(expected);
  return reason;
}

// The pointer leads into inv.args and holds only while those are unchanged. Arguments that are not
// an object count as a missing key.
const nlohmann::json* find_arg(const Invocation& inv, std::string_view key) {
  if (!inv.args.is_object()) return nullptr;
  auto it = inv.args.find(std::string(key));
  return it == inv.args.end() ? nullptr : &*it;
}

}  // namespace

Result<std::string> arg_string(const Invocation& inv, std::string_view key) {
  const auto* v = find_arg(inv, key);
  if (!v) return fail(invalid_args_text(key, inv.name, missing_reason(inv, key)));
  if (!v->is_string()) return fail(invalid_args_text(key, inv.name, type_reason(*v, "a string")));
  return v->get<std::string>();
}

Result<std::optional<std::string>> arg_optional_string(const Invocation& inv, std::string_view key) {
  const auto* v = find_arg(inv, key);
  if (!v || v->is_null()) return std::optional<std::string>();
  if (!v->is_string()) return fail(invalid_args_text(key, inv.name, type_reason(*v, "a string")));
  return std::optional<std::string>(v->get<std::string>());
}

Result<nlohmann::json> arg_array(const Invocation& inv, std::string_view key) {
  const auto* v = find_arg(inv, key);
  if (!v) return fail(invalid_args_text(key, inv.name, missing_reason(inv, key)));
  if (!v->is_array()) return fail(invalid_args_text(key, inv.name, type_reason(*v, "a sequence")));
  // Copies the whole array, so the result does not depend on the invocation.
  return *v;
}

}  // namespace fc::shell
