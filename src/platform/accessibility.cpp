#include "platform/accessibility.h"

namespace fc::platform {

bool accessibility_trusted(bool /*prompt*/) { return true; }

}  // namespace fc::platform
