/*
 * Locates the running program through /proc and derives its resource folder from that.
 */
#include "platform/process_paths.h"

#include <system_error>

namespace fc::platform {

std::filesystem::path executable_path() {
  std::error_code ec;
  auto p = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::filesystem::path() : p;
}

std::filesystem::path resource_dir() {
  auto exe = executable_path();
  if (exe.empty()) return {};
  // Purely textual: /opt/x/bin/app gives /opt/x/share/feltcompass, whether or not that folder
  // exists.
  auto dir = (exe.parent_path() / ".." / "share" / "feltcompass").lexically_normal();
  return dir;
}

}  // namespace fc::platform
