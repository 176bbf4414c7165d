/*
 * Wraps getenv as an EnvLookup; a variable set to nothing yields an empty string, not nullopt.
 */
#include "base/env.h"

#include <cstdlib>

namespace fc {

EnvLookup process_env() {
  return [](const char* name) -> std::optional<std::string> {
    const char* value = std::getenv(name);
    if (value == nullptr) return std::nullopt;
    return std::string(value);
  };
}

}  // namespace fc
