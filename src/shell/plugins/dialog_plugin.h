// The file-dialog plugin: "plugin:dialog|open" shows the system's open
// dialog. Saving and message boxes are not offered.
#pragma once

#include <memory>

#include "platform/file_dialog.h"
#include "shell/app.h"

namespace fc::shell::plugins {

// The dialog's options from the page's `options` argument:
// {title?, multiple?, directory?, defaultPath?, filters?: [{name, extensions}]}.
Result<platform::OpenDialogRequest> parse_open_options(const Invocation& inv);

Plugin dialog_plugin(std::shared_ptr<platform::FileDialogs> dialogs);

}  // namespace fc::shell::plugins
