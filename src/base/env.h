// Environment lookups, injectable so tests need not change the process's own.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace fc {

using EnvLookup = std::function<std::optional<std::string>(const char* name)>;

// The process environment.
EnvLookup process_env();

}  // namespace fc
