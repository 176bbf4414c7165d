// The opener plugin: "plugin:opener|reveal_item_in_dir" shows paths in the
// file manager. Opening URLs or paths is not offered.
#pragma once

#include <filesystem>
#include <memory>
#include <vector>

#include "platform/file_manager.h"
#include "shell/app.h"

namespace fc::shell::plugins {

// The `paths` argument: a non-empty list of absolute paths that exist.
Result<std::vector<std::filesystem::path>> parse_reveal_paths(const Invocation& inv);

Plugin opener_plugin(std::shared_ptr<platform::FileManager> files);

}  // namespace fc::shell::plugins
