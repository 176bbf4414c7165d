// Opening an address in the user's default web browser: the desktop's
// handler of the address's scheme, launched through GIO, never a shell.
#pragma once

#include <memory>
#include <string>

#include "base/result.h"

namespace fc::platform {

class BrowserOpener {
 public:
  virtual ~BrowserOpener() = default;
  // Asks the default browser to open `uri`; only success or failure is known.
  virtual Status open(const std::string& uri) = 0;
};

// g_app_info_launch_default_for_uri.
std::shared_ptr<BrowserOpener> system_browser();

}  // namespace fc::platform
