// The two commands that help the user grant the system permissions the
// collector worker needs.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/result.h"
#include "shell/command.h"

namespace fc::lib {

// The settings-pane URL for `pane` ("automation" or "accessibility").
std::optional<std::string_view> privacy_pane_url(std::string_view pane);

// Opens the pane with `opener` (a program path); the error is the answer text.
Status open_privacy_settings(std::string_view pane, const std::string& opener);

bool request_accessibility();

void request_accessibility_command(shell::Invocation& inv);
void open_privacy_settings_command(shell::Invocation& inv);

}  // namespace fc::lib
