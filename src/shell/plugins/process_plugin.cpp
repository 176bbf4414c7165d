/*
 * Offers a restart call that is rejected unless both a host and an installed path are known.
 */
#include "shell/plugins/process_plugin.h"

namespace fc::shell::plugins {

Plugin process_plugin(InstallLayout layout) {
  Plugin p{"process", nlohmann::json::object(), {}};
  p.functions["restart"] = [layout](Invocation& inv, const CallSource&) {
    auto host = host_of(inv.app);
    if (!host) return inv.responder.reject("the shell cannot relaunch the program");
    if (layout.prefix.empty()) return inv.responder.reject("the installed program's path is unknown");
    // Answer first: the relaunch ends the program, and a later reply might not reach the page.
    inv.responder.resolve(nullptr);
    host->request_relaunch(layout.executable_path());
  };
  return p;
}

}  // namespace fc::shell::plugins
