/*
 * Exposes the updater to pages as plugin commands. Each handler reads its arguments and finds the
 * host at once, rejecting the call if either fails, and leaves the slow work to a runtime task
 * that later resolves or rejects through a copy of the responder. Cancelling is the exception: it
 * is answered directly, without a task.
 */
#include "shell/plugins/updater_plugin.h"

namespace fc::shell::plugins {

namespace {

// The host, or a refusal on `inv` when the shell offers none.
std::shared_ptr<PluginHost> need_host(Invocation& inv) {
  auto host = host_of(inv.app);
  if (!host) inv.responder.reject("the updater is unavailable");
  return host;
}

// Makes the handler for three commands from two switches; with both set, the download runs first
// and the installation follows in the same task.
IpcRouter::Builtin downloading(std::shared_ptr<Updater> updater, bool download, bool install) {
  return [updater, download, install](Invocation& inv, const CallSource& source) {
    auto version = arg_string(inv, "version");
    if (!version) return inv.responder.reject(version.error());
    std::uint32_t channel = 0;
    // A plain installation reports no progress, so it needs no channel argument.
    if (download) {
      auto ch = arg_channel(inv, "onEvent");
      if (!ch) return inv.responder.reject(ch.error());
      channel = ch.value();
    }
    auto host = need_host(inv);
    if (!host) return;
    // The task captures copies, since it may run after the handler has returned.
    inv.app->runtime().spawn([=, version = version.value(), label = source.window_label, responder = inv.responder] {
      if (download) {
        auto events = [&host, &label, channel](const nlohmann::json& event) {
          host->send_to_channel(label, channel, event);
        };
        // A failed or cancelled download ends the task here, so the installation is not attempted.
        if (auto s = updater->download(version, events); !s) return responder.reject(s.error());
      }
      if (install) {
        if (auto s = updater->install(version); !s) return responder.reject(s.error());
      }
      responder.resolve(nullptr);
    });
  };
}

}  // namespace

Plugin updater_plugin(std::shared_ptr<Updater> updater) {
  Plugin p{"updater", nlohmann::json::object(), {}};
  p.functions["check"] = [updater](Invocation& inv, const CallSource&) {
    auto host = need_host(inv);
    if (!host) return;
    inv.app->runtime().spawn([updater, host, responder = inv.responder] {
      // The settings are read anew for each check, inside the task.
      auto offer = updater->check(host->plugin_settings("updater"), host->app_version());
      if (!offer) return responder.reject(offer.error());
      responder.resolve(std::move(offer.value()));
    });
  };
  p.functions["download"] = downloading(updater, true, false);
  p.functions["install"] = downloading(updater, false, true);
  p.functions["download_and_install"] = downloading(updater, true, true);
  // Answers whether a download was under way (it then fails as cancelled).
  p.functions["cancel"] = [updater](Invocation& inv, const CallSource&) { inv.responder.resolve(updater->cancel()); };
  return p;
}

}  // namespace fc::shell::plugins
