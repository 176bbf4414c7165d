// The output reader: one thread per started worker that turns the worker's
// standard-output lines into events and reaps the worker when its output ends.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "base/unique_fd.h"
#include "shell/app_handle.h"

namespace fc::worker {

inline constexpr std::size_t kReadChunk = 8192;
inline constexpr std::chrono::milliseconds kReapGrace{2000};
inline constexpr std::chrono::milliseconds kWorkerPoll{50};

// Splits a byte stream into lines at each line feed (the line feed stays on
// the line). Bytes of an unfinished line wait in a buffer that is emptied,
// never released, after each line, so it keeps the size of the longest line.
class LineSplitter {
 public:
  // Calls on_line(std::string_view) for each line that `data` completes.
  template <class OnLine>
  void feed(const char* data, std::size_t size, OnLine&& on_line) {
    while (size > 0) {
      const void* found = std::memchr(data, '\n', size);
      if (!found) {
        pending_.append(data, size);
        return;
      }
      const std::size_t take = static_cast<std::size_t>(static_cast<const char*>(found) - data) + 1;
      if (pending_.empty()) {
        on_line(std::string_view(data, take));
      } else {
        pending_.append(data, take);
        on_line(std::string_view(pending_));
        pending_.clear();
      }
      data += take;
      size -= take;
    }
  }

  // End of the stream: an unfinished line is a line too.
  template <class OnLine>
  void finish(OnLine&& on_line) {
    if (!pending_.empty()) on_line(std::string_view(pending_));
    pending_.clear();
  }

  // A broken stream: an unfinished line is dropped.
  void drop() { pending_.clear(); }

 private:
  std::string pending_;
};

// The text of one output line as the page gets it: every carriage return and
// line feed at its end removed, invalid UTF-8 replaced by U+FFFD. Empty when
// nothing is left (such a line is not sent).
void append_message_text(std::string& out, std::string_view raw_line);
inline std::string message_text(std::string_view raw_line) {
  std::string text;
  append_message_text(text, raw_line);
  return text;
}

struct WorkerReader {
  shell::AppHandlePtr app;
  UniqueFd output;  // non-blocking read end of the worker's standard output
  std::uint64_t generation = 0;
  // The worker's process descriptor, when the kernel has them: once the
  // worker has ended, its output counts as ended when the pipe is empty,
  // even if a process it left behind still holds the pipe open.
  UniqueFd pidfd;
};

// The reader thread's body.
void read_worker_output(WorkerReader reader);

// Most bytes read after the worker has ended, before its output counts as ended.
inline constexpr std::size_t kDrainMax = 1 << 20;

}  // namespace fc::worker
