/*
 * Asks for the accessibility permission and opens privacy panes in the system settings, with
 * command wrappers that turn the outcome into an answer. Pane names are matched against a fixed
 * list, so the page's own text is not passed to the opener.
 */
#include "lib/permission_commands.h"

#include "platform/accessibility.h"
#include "platform/run_program.h"

namespace fc::lib {

std::optional<std::string_view> privacy_pane_url(std::string_view pane) {
  if (pane == "automation") return "x-apple.systempreferences:com.apple.preference.security?Privacy_Automation";
  if (pane == "accessibility") return "x-apple.systempreferences:com.apple.preference.security?Privacy_Accessibility";
  return std::nullopt;
}

Status open_privacy_settings(std::string_view pane, const std::string& opener) {
  auto url = privacy_pane_url(pane);
  if (!url) return fail("unknown settings pane");
  auto end = platform::run_and_wait(opener, {std::string(*url)});
  if (!end) return fail("open settings failed: " + end.error());
  // Starting the opener is not enough: it must also have exited by itself with status 0.
  if (!end->exited || end->status != 0) return fail("open settings failed");
  return {};
}

bool request_accessibility() { return platform::accessibility_trusted(/*prompt=*/true); }

void request_accessibility_command(shell::Invocation& inv) { inv.responder.resolve(request_accessibility()); }

void open_privacy_settings_command(shell::Invocation& inv) {
  auto pane = shell::arg_string(inv, "pane");
  if (!pane) return inv.responder.reject(pane.error());
  // This waits until the opener ends, which suits the command's Task mode.
  auto status = open_privacy_settings(*pane, platform::url_opener_program());
  if (!status) return inv.responder.reject(status.error());
  inv.responder.resolve(nullptr);
}

}  // namespace fc::lib
