#include "cloud/cloud.h"
namespace fc::cloud {
Result<std::shared_ptr<Cloud>> Cloud::create() { return std::make_shared<Cloud>(); }
std::span<const lib::CommandRow> command_rows() { return {}; }
}
