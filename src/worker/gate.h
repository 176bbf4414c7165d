// The request gate: the test a request line must pass before it is written
// to the worker.
#pragma once

#include <cstddef>
#include <string_view>

#include "base/result.h"

namespace fc::worker {

inline constexpr std::size_t kRequestLineMax = 65536;  // bytes
inline constexpr std::size_t kEnvelopeTextMax = 64;    // bytes of `id` and `method`
inline constexpr int kMaxNesting = 127;                // arrays and objects, the outer value is level 1

// Success when `line` is one well-formed request envelope; otherwise the
// refusal text the page gets ("request rejected: ...").
Status check_request_line(std::string_view line);

}  // namespace fc::worker
