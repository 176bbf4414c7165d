// A page command as the shell hands it to the program: name, JSON object of
// arguments, the application handle, and the responder through which exactly
// one answer goes back to the page.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "base/result.h"
#include "shell/app_handle.h"

namespace fc::shell {

// One answer: a success value or a failure value (both JSON). The first
// answer wins; later ones are dropped. An invocation dropped without an
// answer is answered with a failure, so the page never waits forever.
class Responder {
 public:
  using Sink = std::function<void(bool ok, nlohmann::json value)>;

  Responder() = default;
  explicit Responder(Sink sink);

  void resolve(nlohmann::json value) const;
  void reject(nlohmann::json value) const;

 private:
  struct Shared;
  std::shared_ptr<Shared> shared_;
};

struct Invocation {
  std::string name;
  nlohmann::json args = nlohmann::json::object();
  AppHandlePtr app;
  Responder responder;
};

// Argument reading of the shell's command layer. The error is the failure
// text the page gets: "invalid args `key` for command `cmd`: <reason>".
Result<std::string> arg_string(const Invocation& inv, std::string_view key);
// Absent or null is nullopt; any other non-text is an argument error.
Result<std::optional<std::string>> arg_optional_string(const Invocation& inv, std::string_view key);
Result<nlohmann::json> arg_array(const Invocation& inv, std::string_view key);

// The failure text for a missing or mistyped argument.
std::string invalid_args_text(std::string_view key, std::string_view command, std::string_view reason);

// The shell's answer for a name no handler took.
std::string command_not_found_text(std::string_view name);

}  // namespace fc::shell
