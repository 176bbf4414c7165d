// Where this program's own files are.
#pragma once

#include <filesystem>

namespace fc::platform {

// The running executable's path (from /proc/self/exe); empty if unknown.
std::filesystem::path executable_path();

// The installed resources: the executable's folder + "/../share/feltcompass".
std::filesystem::path resource_dir();

}  // namespace fc::platform
