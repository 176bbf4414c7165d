// Replacing a folder by another in one step.
#pragma once

#include <filesystem>

#include "base/result.h"

namespace fc::platform {

// Exchanges the folders `a` and `b` (same file system) atomically with
// renameat2(RENAME_EXCHANGE). Where the file system cannot exchange, `a` is
// moved aside and `b` put in its place, and `a` is put back when the second
// step fails. On success `b` names what `a` held before.
Status exchange_folders(const std::filesystem::path& a, const std::filesystem::path& b);

// Removes `path` and everything below it; symbolic links are removed, never followed.
Status remove_tree(const std::filesystem::path& path);

}  // namespace fc::platform
