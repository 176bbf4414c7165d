// The browser sign-in: a proof key and a state, the service's sign-in page
// opened in the default browser, the wait for its callback on loopback, the
// token exchange, and the store of the tokens.
#pragma once

#include <string_view>

#include <nlohmann/json.hpp>

#include "base/result.h"
#include "cloud/cloud_error.h"

namespace fc::cloud {

class Cloud;

// {"email", "keychain_ok", "user_id"}, or the sign-in's CloudError.
Result<nlohmann::json, CloudError> sign_in(Cloud& cloud, std::string_view installation_id);

// Ends the waiting sign-in, if any; never waits for it.
void sign_in_cancel(Cloud& cloud);

}  // namespace fc::cloud
