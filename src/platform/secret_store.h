// Stored secrets: generic password items named by a service and an account,
// kept by the user's Secret Service (libsecret) in its default collection.
//
// A store that is locked (and stays locked after asking to unlock it),
// refuses access or cannot be reached is a failure, never a missing item.
// The calls block (D-Bus round trips, maybe an unlock prompt): never make
// them on the GTK main thread. Failure texts are for diagnostics and never
// hold the secret.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "base/result.h"

namespace fc::platform {

class SecretStore {
 public:
  virtual ~SecretStore() = default;

  // The secret of the item (service, account); nullopt when no such item
  // exists.
  virtual Result<std::optional<std::string>> read(std::string_view service, std::string_view account) = 0;
  // Creates the item, or replaces the secret of the one that exists.
  virtual Status write(std::string_view service, std::string_view account, std::string_view secret) = 0;
  // Deletes the item; a missing item is no failure.
  virtual Status remove(std::string_view service, std::string_view account) = 0;
};

// The user's Secret Service.
std::shared_ptr<SecretStore> system_secret_store();

}  // namespace fc::platform
