#include "shell/script_queue.h"

#include <utility>

namespace fc::shell {

namespace {

// Around each script of a batch: a listener that throws ends its own
// delivery only, as it did when every script ran alone.
constexpr std::string_view kOpen = "try{";
// The line break ends a line comment the script may close with.
constexpr std::string_view kClose = "\n}catch(_){}\n";
// Around calls in a row: the bridge's runCallbacks takes them as one list,
// four items per call (handler, listener id, event, payload). A list of
// plain values is data to the page, compiled to no code item by item.
constexpr std::string_view kCallsOpen = "window.__FC_INTERNALS__&&window.__FC_INTERNALS__.runCallbacks([";
constexpr std::string_view kCallsClose = "]);\n";
// Ends a batch: the page answers nothing worth sending back.
constexpr std::string_view kEnd = "void 0;";

}  // namespace

ScriptQueue::ScriptQueue(std::function<void()> wake, std::size_t bound) : wake_(std::move(wake)), bound_(bound) {}

bool ScriptQueue::takeable() const {
  for (const auto& [window, lane] : lanes_)
    if (!lane.busy && !lane.waiting.empty()) return true;
  return false;
}

template <class Append>
void ScriptQueue::add(const std::string& window, Append&& append) {
  bool wake = false;
  {
    std::lock_guard lock(mutex_);
    if (closed_) return;
    auto& lane = lanes_[window];
    const std::size_t before = lane.waiting.size();
    append(lane);
    size_ += lane.waiting.size() - before;
    if (!lane.busy && !wake_pending_) wake = wake_pending_ = true;
  }
  if (wake) wake_();
}

void ScriptQueue::push(const std::string& window, std::string_view script) {
  add(window, [&](Lane& lane) {
    if (lane.calls_open) lane.waiting.append(kCallsClose);
    lane.calls_open = false;
    lane.waiting.append(kOpen).append(script).append(kClose);
  });
}

void ScriptQueue::push_call(const std::string& window, std::string_view call) {
  add(window, [&](Lane& lane) {
    lane.waiting.append(lane.calls_open ? std::string_view(",") : kCallsOpen).append(call);
    lane.calls_open = true;
  });
}

void ScriptQueue::wait_for_room() {
  std::unique_lock lock(mutex_);
  ++waiters_;
  room_.wait(lock, [&] { return closed_ || size_ < bound_; });
  --waiters_;
}

std::vector<ScriptQueue::Batch> ScriptQueue::take() {
  std::vector<Batch> out;
  std::lock_guard lock(mutex_);
  wake_pending_ = false;
  for (auto& [window, lane] : lanes_) {
    if (lane.busy || lane.waiting.empty()) continue;
    if (lane.calls_open) {
      lane.waiting.append(kCallsClose);
      size_ += kCallsClose.size();
      lane.calls_open = false;
    }
    lane.busy = true;
    lane.running = lane.waiting.size();
    lane.waiting.append(kEnd);
    out.push_back({window, std::exchange(lane.waiting, {})});
  }
  return out;
}

void ScriptQueue::finished(const std::string& window) {
  bool wake = false;
  {
    std::lock_guard lock(mutex_);
    auto it = lanes_.find(window);
    if (it == lanes_.end() || !it->second.busy) return;
    size_ -= it->second.running;
    it->second.running = 0;
    it->second.busy = false;
    if (!closed_ && !wake_pending_ && takeable()) wake = wake_pending_ = true;
  }
  room_.notify_all();
  if (wake) wake_();
}

void ScriptQueue::close() {
  {
    std::lock_guard lock(mutex_);
    closed_ = true;
    for (auto& [window, lane] : lanes_) {
      size_ -= lane.waiting.size();
      lane.waiting = {};
      lane.calls_open = false;
    }
  }
  room_.notify_all();
}

std::size_t ScriptQueue::size() const {
  std::lock_guard lock(mutex_);
  return size_;
}

std::size_t ScriptQueue::waiting() const {
  std::lock_guard lock(mutex_);
  return waiters_;
}

}  // namespace fc::shell
