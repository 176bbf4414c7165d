// A test build's extra trust for HTTPS to loopback hosts: a test certificate
// authority accepted besides the system's trust store, for 127.0.0.1, ::1
// and localhost only, with host names still verified. None of this exists
// in the product, which trusts the system's store alone.
#pragma once

#ifdef FC_TEST_AUTOMATION

#include <curl/curl.h>

#include <memory>
#include <string>

#include "base/result.h"

namespace fc::platform {

// PEM certificates: the system's trust store followed by the test CA.
using LoopbackTrust = std::shared_ptr<const std::string>;

// Whether `url` is an https URL whose host is 127.0.0.1, ::1 or localhost.
bool is_loopback_https_url(const std::string& url);

// The system's trust store (a PEM bundle) as libcurl was built to use it.
std::string system_ca_bundle_path();

// The system's bundle at `system_bundle` (left out when it cannot be read)
// with the test CA of `test_ca_file`, which must hold a PEM certificate.
Result<LoopbackTrust> load_loopback_trust(const std::string& test_ca_file, const std::string& system_bundle);

// Makes `handle` trust `trust` when `url` is a loopback https URL; otherwise
// leaves the handle as it is. Whether it did. The handle reads `trust` while
// it connects: `trust` must outlive its transfers.
bool apply_loopback_trust(CURL* handle, const std::string& url, const LoopbackTrust& trust);

}  // namespace fc::platform

#endif  // FC_TEST_AUTOMATION
