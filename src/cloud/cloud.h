#pragma once
#include <memory>
#include <span>
#include "base/result.h"
#include "lib/command_row.h"
namespace fc::cloud {
class Cloud { public: static Result<std::shared_ptr<Cloud>> create(); };
std::span<const lib::CommandRow> command_rows();
}
