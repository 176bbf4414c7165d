// Starting a program in place of this process.
#pragma once

#include <filesystem>
#include <string>

namespace fc::platform {

// Replaces this process by `executable` (no arguments, the same
// environment). Returns only when it cannot: with the OS error text.
std::string replace_process(const std::filesystem::path& executable);

}  // namespace fc::platform
