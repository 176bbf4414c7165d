// "path|resolve_directory": the folder of a base directory the page names.
// Only the Downloads folder ("download") is known.
#pragma once

#include <memory>

#include "platform/user_dirs.h"
#include "shell/ipc.h"

namespace fc::shell::plugins {

IpcRouter::Builtin resolve_directory_builtin(std::shared_ptr<platform::UserDirs> dirs);

}  // namespace fc::shell::plugins
