// Whether this program is trusted for accessibility. Linux has no
// per-program accessibility gate, so every program is trusted.
#pragma once

namespace fc::platform {

// `prompt`: let the system ask the user when not trusted.
bool accessibility_trusted(bool prompt);

}  // namespace fc::platform
