// Operating-system errors as the program shows them: the system's
// description, then " (os error N)".
#pragma once

#include <string>

namespace fc {

std::string os_error_text(int errnum);

}  // namespace fc
