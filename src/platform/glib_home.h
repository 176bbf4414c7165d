// GLib, GTK and WebKit keep per-user folders under the home folder (the
// cache, the web view's storage, the sandbox's files), and WebKit's sandbox
// cannot start at all when HOME names something that is not a folder.
#pragma once

#include <filesystem>
#include <optional>

#include "base/env.h"
#include "base/result.h"

namespace fc::platform {

// When HOME is set and does not name a folder, makes a private folder (mode
// 0700, in the system's temporary folder) and has GLib take it as the home
// folder for this process's whole life; answers that folder. Otherwise
// changes nothing and answers nullopt. The process environment keeps the
// user's HOME (the worker and the data root rules see it unchanged).
// Must run before anything asks GLib for a user folder; main thread, while
// no other thread reads the environment.
Result<std::optional<std::filesystem::path>> settle_glib_home(const EnvLookup& env = process_env());

}  // namespace fc::platform
