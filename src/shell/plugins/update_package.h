// Update packages: a gzip-compressed tar archive of the install folder
// ("bin/feltcompass", "share/feltcompass/..."). Regular files, folders and
// symbolic links that stay inside the archive are unpacked; anything else,
// an absolute name or a ".." step is refused.
#pragma once

#include <filesystem>

#include "base/result.h"

namespace fc::shell::plugins {

// Unpacks `archive` into `dest`, an existing empty folder.
Status unpack_package(const std::filesystem::path& archive, const std::filesystem::path& dest);

}  // namespace fc::shell::plugins
