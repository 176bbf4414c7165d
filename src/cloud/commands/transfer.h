// What the upload and download commands share: sending an exchange file,
// and receiving, checking and storing a downloaded page.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "base/result.h"
#include "cloud/cloud_error.h"
#include "cloud/exchange.h"

namespace fc::cloud {

class Cloud;

// Resolves `path` in `dir` (it must exist), reads it (at most `max_size`
// bytes, else `too_large_code`) and POSTs it as "application/gzip" to
// `route` by the authenticated rule, with the transfer time limit.
Result<nlohmann::json, CloudError> upload_exchange_file(Cloud& cloud, std::string_view path, ExchangeDir dir,
                                                        std::uint64_t max_size, std::string_view too_large_code,
                                                        std::string_view route);

struct StoredPage {
  std::string path;     // the resolved destination
  nlohmann::json data;  // the page's data
};

// Resolves `dest` in `dir` (its folder must exist), GETs `route` by the
// authenticated rule with the transfer time limit, and stores the page of
// at most `max_size` bytes under the resolved destination.
Result<StoredPage, CloudError> download_page(Cloud& cloud, std::string_view dest, ExchangeDir dir,
                                             const std::string& route, std::size_t max_size);

// The length of `data`'s array member `name`, or 0.
std::size_t array_length(const nlohmann::json& data, const char* name);

}  // namespace fc::cloud
