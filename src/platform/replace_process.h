// Starting a program in place of this process.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace fc::platform {

// Replaces this process by `executable` with `arguments` (the product
// passes none) and the same environment. Returns only when it cannot: with
// the OS error text.
std::string replace_process(const std::filesystem::path& executable, const std::vector<std::string>& arguments = {});

}  // namespace fc::platform
