/*
 * Builds an argument vector and hands the process over to another program with execv.
 */
#include "platform/replace_process.h"

#include <unistd.h>

#include <cerrno>

#include "base/os_error.h"

namespace fc::platform {

std::string replace_process(const std::filesystem::path& executable, const std::vector<std::string>& arguments) {
  const std::string program = executable.string();
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const auto& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  // execv needs the null end mark. The pointers borrow from `program` and `arguments`, which
  // outlive the call.
  argv.push_back(nullptr);
  execv(program.c_str(), argv.data());
  return os_error_text(errno);
}

}  // namespace fc::platform
