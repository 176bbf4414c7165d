/*
 * Checks the page's whole list of paths and then has the file manager reveal them in a spawned
 * task, so one bad path rejects the call before anything is shown.
 */
#include "shell/plugins/opener_plugin.h"

#include <sys/stat.h>

#include <cerrno>

#include "base/os_error.h"

namespace fc::shell::plugins {

Result<std::vector<std::filesystem::path>> parse_reveal_paths(const Invocation& inv) {
  auto list = arg_array(inv, "paths");
  if (!list) return fail(list.error());
  if (list->empty()) return fail(invalid_args_text("paths", inv.name, "expected at least one path"));
  std::vector<std::filesystem::path> paths;
  for (const auto& item : list.value()) {
    if (!item.is_string()) return fail(invalid_args_text("paths", inv.name, "invalid type, expected a string"));
    const auto text = item.get<std::string>();
    // A NUL would end the C string early, and lstat would then check a shorter path than the one
    // given.
    if (text.empty() || text.front() != '/' || text.find('\0') != std::string::npos)
      return fail("cannot reveal \"" + text + "\": not an absolute path");
    struct stat st {};
    // lstat looks at a link itself, so a link whose target is gone still counts as existing.
    if (::lstat(text.c_str(), &st) != 0) return fail("cannot reveal " + text + ": " + os_error_text(errno));
    // Drops "." steps and doubled slashes: "/srv/./a//b" becomes "/srv/a/b".
    paths.emplace_back(std::filesystem::path(text).lexically_normal());
  }
  return paths;
}

Plugin opener_plugin(std::shared_ptr<platform::FileManager> files) {
  Plugin p{"opener", nlohmann::json::object(), {}};
  p.functions["reveal_item_in_dir"] = [files](Invocation& inv, const CallSource&) {
    auto paths = parse_reveal_paths(inv);
    if (!paths) return inv.responder.reject(paths.error());
    inv.app->runtime().spawn([files, paths = std::move(paths.value()), responder = inv.responder] {
      auto status = files->reveal(paths);
      if (!status) return responder.reject(status.error());
      responder.resolve(nullptr);
    });
  };
  return p;
}

}  // namespace fc::shell::plugins
