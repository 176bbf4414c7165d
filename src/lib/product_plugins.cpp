/*
 * Assembles the platform layers and the plugin list for the shell. By default product_plugins and
 * shell_layers draw on the same product_layers record, so the notification plugin and the shell
 * share one Notifications object.
 */
#include "lib/product_plugins.h"

#include "lib/test_aids.h"
#include "platform/process_paths.h"
#include "shell/plugins/dialog_plugin.h"
#include "shell/plugins/notification_plugin.h"
#include "shell/plugins/opener_plugin.h"
#include "shell/plugins/process_plugin.h"
#include "shell/plugins/updater_plugin.h"

namespace fc::lib {

const ProductLayers& product_layers() {
  static const ProductLayers layers{platform::gtk_file_dialogs(), platform::freedesktop_file_manager(),
                                    platform::freedesktop_notifications(), platform::glib_user_dirs()};
  return layers;
}

std::vector<shell::Plugin> product_plugins(const ProductLayers& layers) {
  using namespace shell::plugins;
  // One layout serves both the updater and the process plugin, so they agree on the install
  // folder.
  const InstallLayout layout = InstallLayout::of_executable(platform::executable_path());
  UpdaterOptions options;
  options.layout = layout;
#ifdef FC_TEST_AUTOMATION
  const TestAids& aids = test_aids();
  // The manifest and the package have separate HTTP options, so the trust has to be set on each.
  options.manifest_http.loopback_trust = aids.loopback_trust;
  options.package_http.loopback_trust = aids.loopback_trust;
  options.test_settings = aids.updater_settings;
#endif
  std::vector<shell::Plugin> plugins;
  plugins.push_back(dialog_plugin(layers.dialogs));
  plugins.push_back(opener_plugin(layers.file_manager));
  plugins.push_back(notification_plugin(layers.notifications));
  // The options are moved away here, so every setting must be made above; layout is a separate
  // object and can still be used below.
  plugins.push_back(updater_plugin(std::make_shared<Updater>(std::move(options))));
  plugins.push_back(process_plugin(layout));
  return plugins;
}

shell::ShellLayers shell_layers(const ProductLayers& layers) { return {layers.user_dirs, layers.notifications}; }

}  // namespace fc::lib
