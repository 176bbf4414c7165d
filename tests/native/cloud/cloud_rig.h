// What the cloud command tests share: the fake service with its stateful
// routes, a Keychain in memory, a test browser, a data root with the
// exchange folders, and a Cloud wired to them inside a fake application.
#pragma once

#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "cloud/cloud.h"
#include "cloud_service/fake_account.h"
#include "cloud_service/fake_cloud.h"
#include "cloud_service/test_browser.h"
#include "secret_store/memory_secret_store.h"
#include "support/fake_app.h"

namespace fc::cloud::testing {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

inline constexpr const char* kInstallation = "0f8fad5b-d9cb-469f-a165-70867728950e";
inline constexpr const char* kOtherInstallation = "7C9E6679-7425-40DE-944B-E07FC1F90AE7";

// The arguments of a command that names only the installation.
inline nlohmann::json id_args(const char* installation = kInstallation) { return {{"installationId", installation}}; }

// Limits that no loaded machine misses: a test's exchanges never race them.
// A test of a limit sets its own, against a service that never answers.
inline CloudTimeouts generous_timeouts() {
  CloudTimeouts t;
  t.connect = 60s;
  t.request = 60s;
  t.transfer = 60s;
  t.preflight = 60s;
  t.logout = 60s;
  t.sign_in_wait = 60s;
  t.callback_read = 60s;
  return t;
}

struct CommandAnswer {
  bool ok = false;
  nlohmann::json value;
};

class CloudRig {
 public:
  struct Options {
    CloudTimeouts timeouts = generous_timeouts();
    fakes::TestBrowser::Mode browser = fakes::TestBrowser::Mode::Record;
  };

  CloudRig() : CloudRig(Options()) {}
  explicit CloudRig(Options options)
      : account(service),
        keychain(std::make_shared<fakes::MemorySecretStore>()),
        browser(std::make_shared<fakes::TestBrowser>(options.browser, fakes::FakeCloud::ca_file())),
        app(std::make_shared<fc::testing::FakeApp>()) {
    std::string tmpl = (fs::temp_directory_path() / "fc-cloud-XXXXXX").string();
    if (::mkdtemp(tmpl.data()) != nullptr) tmp = fs::canonical(tmpl);
    root = tmp / "root";
    for (const char* dir : {"notes-out", "backup-out", "notes-in", "restore-in"}) {
      fs::create_directories(root / "cloud" / dir);
    }
    env["TFD_DATA_ROOT"] = root.string();

    CloudTestSettings settings;
    settings.base_url = service.base_url();
    settings.ca_file = fakes::FakeCloud::ca_file();
    settings.timeouts = options.timeouts;
    settings.services.keychain = keychain;
    settings.services.browser = browser;
    settings.services.env = [this](const char* name) -> std::optional<std::string> {
      auto it = env.find(name);
      if (it == env.end()) return std::nullopt;
      return it->second;
    };
    settings.services.os_version_program = (tmp / "no-such-program").string();
    auto made = Cloud::create_for_test(std::move(settings));
    if (made) cloud = std::move(made).value();
    app->state().manage(cloud);
  }

  ~CloudRig() {
    if (!tmp.empty()) fs::remove_all(tmp);
  }

  // Runs command `name` through its row, on this thread.
  CommandAnswer run(std::string_view name, nlohmann::json args = nlohmann::json::object()) {
    fc::testing::AnswerBox box;
    shell::Invocation inv{std::string(name), std::move(args), app, box.responder()};
    for (const auto& row : command_rows()) {
      if (row.name == name) row.body(inv);
    }
    inv = shell::Invocation{};  // an unanswered invocation answers now
    if (!box.wait(0ms)) return {};
    return {box.ok(), box.value()};
  }

  // A refresh token the service knows, stored in the Keychain item.
  std::string remember_sign_in(const std::string& installation = kInstallation) {
    std::string token = account.grant_refresh_token(installation);
    keychain->put(KEYCHAIN_SERVICE, installation, token);
    return token;
  }

  // A file under <data root>/cloud/<dir>.
  fs::path exchange_file(const char* dir, const char* name, const std::string& bytes) {
    const fs::path p = root / "cloud" / dir / name;
    std::ofstream(p, std::ios::binary) << bytes;
    return p;
  }

  fakes::FakeCloud service;
  fakes::FakeAccountService account;
  std::shared_ptr<fakes::MemorySecretStore> keychain;
  std::shared_ptr<fakes::TestBrowser> browser;
  std::shared_ptr<fc::testing::FakeApp> app;
  std::shared_ptr<Cloud> cloud;
  fs::path tmp;
  fs::path root;
  std::map<std::string, std::string> env;
};

// {"code", "retryable", "status"?} as the page receives it.
inline nlohmann::json error_json(const char* code, bool retryable, std::optional<int> status = std::nullopt) {
  nlohmann::json e{{"code", code}, {"retryable", retryable}};
  if (status) e["status"] = *status;
  return e;
}

}  // namespace fc::cloud::testing
