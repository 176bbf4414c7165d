// A service's answer as the HTTP client hands it over: a status and a body.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "cloud/http_client.h"

namespace fc::cloud::testing {

inline HttpAnswer answer(std::uint16_t status, std::string body) {
  HttpAnswer a;
  a.status = status;
  a.body = std::move(body);
  return a;
}

}  // namespace fc::cloud::testing
