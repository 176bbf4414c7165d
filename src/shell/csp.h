// The content security policy header of an HTML answer.
#pragma once

#include <string>
#include <vector>

#include "shell/context.h"

namespace fc::shell {

// Directives joined by "; " (no trailing separator), with `script_hashes`
// appended to script-src.
std::string csp_header(const std::vector<CspDirective>& directives, const std::vector<std::string>& script_hashes);

}  // namespace fc::shell
