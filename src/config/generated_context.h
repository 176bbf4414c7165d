// The generated configuration, built from config/ at build time.
#pragma once

#include "shell/context.h"

namespace fc::config {

// Builds the GeneratedContext from the generated data.
shell::GeneratedContext build_context();

}  // namespace fc::config
