/*
 * Shows files in the desktop's file manager over D-Bus and falls back to opening their folders.
 * Each path becomes a file URI first; the URIs go out in one ShowItems call, and any failure of
 * that call, a timeout included, leads to the fallback through the launcher given at construction.
 */
#include "platform/file_manager.h"

#include <gio/gio.h>

#include <set>

#include "platform/glib_error.h"

namespace fc::platform {

namespace {

Result<std::string> file_uri(const std::filesystem::path& path) {
  GError* error = nullptr;
  // Fails on a path that is not absolute; characters a URI cannot hold are escaped.
  char* uri = g_filename_to_uri(path.c_str(), nullptr, &error);
  if (uri == nullptr) {
    return fail(take_glib_error(error, "not a file path"));
  }
  std::string out = uri;
  g_free(uri);
  return out;
}

class FreedesktopFileManager final : public FileManager {
 public:
  FreedesktopFileManager(DBusTarget bus, UriLauncher open_folder)
      : bus_(std::move(bus)), open_folder_(std::move(open_folder)) {}

  Status reveal(const std::vector<std::filesystem::path>& items) override {
    if (items.empty()) return {};
    std::vector<std::string> uris;
    // All items are converted before the call, so one bad path fails with nothing shown.
    for (const auto& item : items) {
      auto uri = file_uri(item);
      if (!uri) return fail("cannot reveal " + item.string() + ": " + uri.error());
      uris.push_back(std::move(uri.value()));
    }
    GVariantBuilder list;
    g_variant_builder_init(&list, G_VARIANT_TYPE("as"));
    for (const auto& uri : uris) g_variant_builder_add(&list, "s", uri.c_str());
    // g_variant_new ends the builder and dbus_call consumes the tuple, so neither is freed here.
    auto answer = dbus_call(bus_, "org.freedesktop.FileManager1", "/org/freedesktop/FileManager1",
                            "org.freedesktop.FileManager1", "ShowItems", g_variant_new("(ass)", &list, ""), nullptr);
    if (answer) {
      // Only success matters, but the answer is a reference this method owns.
      g_variant_unref(answer.value());
      return {};
    }
    // No file manager speaks the interface: open each parent folder instead.
    std::set<std::filesystem::path> folders;
    // The set removes duplicates: /a/x, /a/y and /b/z open /a and /b once each.
    for (const auto& item : items) folders.insert(item.parent_path());
    for (const auto& folder : folders) {
      auto uri = file_uri(folder);
      if (!uri) return fail("cannot reveal " + folder.string() + ": " + uri.error());
      // The first folder that fails ends the loop; those opened before it stay open.
      if (auto status = open_folder_(uri.value()); !status)
        return fail("cannot open " + folder.string() + ": " + status.error());
    }
    return {};
  }

 private:
  DBusTarget bus_;
  UriLauncher open_folder_;
};

}  // namespace

Status launch_default_for_uri(const std::string& uri) {
  GError* error = nullptr;
  if (g_app_info_launch_default_for_uri(uri.c_str(), nullptr, &error)) return {};
  return fail(take_glib_error(error, "no application opens it"));
}

std::shared_ptr<FileManager> freedesktop_file_manager(DBusTarget bus, UriLauncher open_folder) {
  return std::make_shared<FreedesktopFileManager>(std::move(bus), std::move(open_folder));
}

}  // namespace fc::platform
