/*
 * Answers the page's request for a base directory with the folder's path as text, asking the
 * platform's user folders at each call and rejecting when the folder is unknown.
 */
#include "shell/plugins/path_builtin.h"

namespace fc::shell::plugins {

IpcRouter::Builtin resolve_directory_builtin(std::shared_ptr<platform::UserDirs> dirs) {
  return [dirs](Invocation& inv, const CallSource&) {
    auto directory = arg_string(inv, "directory");
    if (!directory) return inv.responder.reject(directory.error());
    if (*directory != "download") return inv.responder.reject("unknown base directory: " + *directory);
    auto folder = dirs->downloads();
    if (!folder) return inv.responder.reject("the Downloads folder is unknown");
    inv.responder.resolve(folder->string());
  };
}

}  // namespace fc::shell::plugins
