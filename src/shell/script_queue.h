// Scripts and callback calls on their way into the pages, in the order they
// were sent. What is sent to a window while its page still runs the previous
// batch waits and leaves as one script: one main-loop turn, one script per
// page, however many events it carries. Calls in a row travel as data, one
// list handed to the bridge's runCallbacks, so that the page compiles no code
// per event.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace fc::shell {

// The bytes of script that may wait or run in the pages before a producer
// that can hold off (the worker's output reader) is held.
inline constexpr std::size_t kScriptQueueMax = std::size_t{1} << 20;

class ScriptQueue {
 public:
  struct Batch {
    std::string window;
    std::string script;
  };

  // `wake` asks the main loop to call take() soon. It is called without the
  // queue's lock, at most once until the next take().
  explicit ScriptQueue(std::function<void()> wake, std::size_t bound = kScriptQueueMax);

  // Queues `script` for the page of window `window`. Any thread; never waits.
  // A script that throws stops only itself, not the rest of its batch.
  void push(const std::string& window, std::string_view script);
  // Queues a call of the bridge's runCallbacks with the items `call`, JSON
  // text: "handler,id,event,payload". Any thread; never waits. A
  // callback that throws stops only its own call.
  void push_call(const std::string& window, std::string_view call);

  // Waits while the scripts that wait or run hold `bound` bytes or more,
  // until the pages have run enough of them or the queue is closed. Never
  // on the main thread: only the main thread makes room.
  void wait_for_room();

  // Main thread: for each window whose page runs no batch, everything
  // queued for it as one script; that page now runs it.
  std::vector<Batch> take();

  // Main thread: the page of `window` has run its batch, or could not.
  void finished(const std::string& window);

  // The pages are going: nothing waits any more, and what is queued or
  // pushed from now on is dropped.
  void close();

  // The bytes of script waiting or running.
  std::size_t size() const;
  // The threads that wait for room now.
  std::size_t waiting() const;

 private:
  struct Lane {
    std::string waiting;
    std::size_t running = 0;  // bytes of the batch the page runs; 0: none
    bool busy = false;
    bool calls_open = false;  // `waiting` ends inside a list of calls
  };

  bool takeable() const;  // under mutex_
  // Appends through `append(lane)`; wakes the main loop when needed.
  template <class Append>
  void add(const std::string& window, Append&& append);

  const std::function<void()> wake_;
  const std::size_t bound_;
  mutable std::mutex mutex_;
  std::condition_variable room_;
  std::map<std::string, Lane> lanes_;
  std::size_t size_ = 0;
  std::size_t waiters_ = 0;
  bool wake_pending_ = false;
  bool closed_ = false;
};

}  // namespace fc::shell
