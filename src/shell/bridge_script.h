// The script the shell injects into the embedded page before any page script
// runs: it defines window.__FC_INTERNALS__, the page bindings' only way to
// native code. The per-launch key lives in its closure.
#pragma once

#include <string>

namespace fc::shell {

std::string bridge_script(const std::string& key, const std::string& window_label);

}  // namespace fc::shell
