// What a test build takes from its environment at start-up, so that the
// real program's update check and cloud client can be tested against
// services on loopback:
//   FC_TEST_CA_FILE        a PEM CA trusted besides the system's store, for
//                          https to 127.0.0.1, ::1 and localhost only
//   FC_TEST_CLOUD_URL      the cloud service's base URL (https, loopback)
//   FC_TEST_UPDATE_URL     the update manifest's URL (https, loopback)
//   FC_TEST_UPDATE_PUBKEY  the update signatures' public key
// The product has none of this: its hosts and key are build settings.
#pragma once

#ifdef FC_TEST_AUTOMATION

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "base/env.h"
#include "base/result.h"
#include "platform/loopback_trust.h"

namespace fc::lib {

struct TestAids {
  platform::LoopbackTrust loopback_trust;
  std::optional<std::string> cloud_url;  // without a trailing "/"
  // Replaces the configuration's members of the updater's settings.
  nlohmann::json updater_settings = nlohmann::json::object();
};

// Reads the aids from `env`; an unset or empty variable is no aid. Fails on
// a URL that is not https to a loopback host, an unreadable CA file or an
// unusable key. `system_bundle` is the system's trust store.
Result<TestAids> read_test_aids(const EnvLookup& env, const std::string& system_bundle);

// The process's aids, read once; the program ends when one is unusable, so
// that a test never reaches the real services by mistake.
const TestAids& test_aids();

}  // namespace fc::lib

#endif  // FC_TEST_AUTOMATION
