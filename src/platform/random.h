// The system's cryptographic random source.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "base/result.h"

namespace fc::platform {

// Fills `out` completely from getrandom(2); the error is the OS error text.
Status random_bytes(std::span<std::uint8_t> out);

}  // namespace fc::platform
