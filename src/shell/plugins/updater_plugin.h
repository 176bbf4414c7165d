// The updater plugin: "plugin:updater|check", "download", "install",
// "download_and_install" and "cancel" (of a download under way). Downloads
// report on the page's `onEvent` channel.
#pragma once

#include <memory>

#include "shell/app.h"
#include "shell/plugins/updater.h"

namespace fc::shell::plugins {

Plugin updater_plugin(std::shared_ptr<Updater> updater);

}  // namespace fc::shell::plugins
