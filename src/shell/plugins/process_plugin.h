// The process plugin: "plugin:process|restart" relaunches the installed
// program (after an update, the new one). Exiting is not offered.
#pragma once

#include "shell/app.h"
#include "shell/plugins/host.h"

namespace fc::shell::plugins {

Plugin process_plugin(InstallLayout layout);

}  // namespace fc::shell::plugins
