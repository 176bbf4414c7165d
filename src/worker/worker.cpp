#include "worker/worker.h"
namespace fc::worker {
Status Worker::start(const shell::AppHandlePtr&) { return {}; }
void Worker::stop() {}
std::span<const lib::CommandRow> command_rows() { return {}; }
}
