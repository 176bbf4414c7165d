/*
 * Sources and directives keep their given order; the hashes follow script-src's own sources, so
 * without a script-src directive they appear nowhere.
 */
#include "shell/csp.h"

namespace fc::shell {

std::string csp_header(const std::vector<CspDirective>& directives, const std::vector<std::string>& script_hashes) {
  std::string out;
  for (const auto& d : directives) {
    if (!out.empty()) out += "; ";
    out += d.name;
    for (const auto& s : d.sources) out += " " + s;
    if (d.name == "script-src") {
      for (const auto& h : script_hashes) out += " " + h;
    }
  }
  return out;
}

}  // namespace fc::shell
