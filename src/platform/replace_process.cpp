#include "platform/replace_process.h"

#include <unistd.h>

#include <cerrno>

#include "base/os_error.h"

namespace fc::platform {

std::string replace_process(const std::filesystem::path& executable) {
  const std::string program = executable.string();
  char* const argv[] = {const_cast<char*>(program.c_str()), nullptr};
  execv(program.c_str(), argv);
  return os_error_text(errno);
}

}  // namespace fc::platform
