// Throughput of the worker output reader against a plain read of the same
// kind of pipe. Not a test: run it by hand (see tests/bench/CMakeLists.txt).
//
//   reader_bench            both cases
//   reader_bench --quick    smaller volumes
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "base/unique_fd.h"
#include "bench_pipe.h"
#include "shell/app_handle.h"
#include "worker/reader.h"

namespace {

using fc::UniqueFd;
using fc::bench::Pipe;

// Counts the messages it is given; nothing else.
class CountingApp : public fc::shell::AppHandle {
 public:
  // Events with another name are ignored. The payload must hold a JSON string, because get_ref
  // throws a type error for anything else.
  void emit(std::string_view event, const nlohmann::json& payload) override {
    if (event == "worker://message") {
      ++lines;
      bytes += payload.get_ref<const std::string&>().size();
    }
  }
  fc::shell::StateStore& state() override { return state_; }
  fc::shell::Runtime& runtime() override { return runtime_; }
  const std::filesystem::path& resource_dir() const override { return dir_; }
  // Runs the function at once on the calling thread; there is no main loop here to hand it to.
  void run_on_main(std::function<void()> fn) override { fn(); }

  std::size_t lines = 0;  // emit is called on the reading thread only
  std::size_t bytes = 0;

 private:
  fc::shell::StateStore state_;
  fc::shell::Runtime runtime_;
  std::filesystem::path dir_;
};

// Writes `total` bytes of lines `line_size` long (line feed included) into
// `fd` from a prepared block, then closes it.
std::thread produce(UniqueFd fd, std::size_t line_size, std::size_t total) {
  // The thread owns the write end, which is closed when the closure goes away at the end of the
  // thread. That close is what gives the reading side its end of file. A failed write ends the
  // thread early, and the shortfall then shows up in the callers' count checks.
  return std::thread([fd = std::move(fd), line_size, total]() mutable {
    // About 1 MiB of whole lines, and at least one line when a line is longer than that. For
    // 100-byte lines this is 10485 lines, or 1,048,500 bytes.
    const std::size_t per_block = std::max<std::size_t>(1, (1 << 20) / line_size);
    std::string block;
    for (std::size_t i = 0; i < per_block; ++i) {
      std::string line(line_size - 1, static_cast<char>('a' + i % 26));
      block += line;
      block += '\n';
    }
    std::size_t left = total;
    while (left > 0) {
      std::size_t off = 0;
      // The last chunk may be a part of the block. It still ends on a line feed as long as the
      // total is a multiple of the line size, as it is in both cases run by main.
      const std::size_t chunk = std::min(left, block.size());
      while (off < chunk) {
        const ssize_t n = ::write(fd.get(), block.data() + off, chunk - off);
        if (n <= 0) return;
        off += static_cast<std::size_t>(n);
      }
      left -= chunk;
    }
  });
}

// Gives the baseline: the same producer and the same read size as the worker reader, but the bytes
// are only counted. The join comes after the clock has stopped.
double plain_read(std::size_t line_size, std::size_t total) {
  Pipe pipe;
  auto producer = produce(std::move(pipe.write), line_size, total);
  const auto t0 = std::chrono::steady_clock::now();
  auto buffer = std::make_unique<char[]>(fc::worker::kReadChunk);
  std::size_t got = 0;
  for (;;) {
    const ssize_t n = ::read(pipe.read.get(), buffer.get(), fc::worker::kReadChunk);
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  producer.join();
  if (got != total) std::fprintf(stderr, "plain read lost bytes\n");
  return secs;
}

double reader(std::size_t line_size, std::size_t total) {
  Pipe pipe;
  auto app = std::make_shared<CountingApp>();
  auto producer = produce(std::move(pipe.write), line_size, total);
  const auto t0 = std::chrono::steady_clock::now();
  ::fcntl(pipe.read.get(), F_SETFL, O_NONBLOCK);  // as the worker's output pipe is
  // Both the elapsed time and the line count below rely on this call returning only after the last
  // line has been emitted.
  fc::worker::read_worker_output(fc::worker::WorkerReader{app, std::move(pipe.read), 1, UniqueFd()});
  const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  producer.join();
  if (app->lines != total / line_size) std::fprintf(stderr, "reader lost lines\n");
  return secs;
}

void run_case(const char* name, std::size_t line_size, std::size_t total) {
  // Keeps the shortest of three rounds for each reader, which damps noise from the rest of the
  // machine. A ratio of 1.00 means the reader is as fast as the plain read, and 0.50 means it
  // takes twice as long.
  double best_plain = 1e9;
  double best_reader = 1e9;
  for (int round = 0; round < 3; ++round) {
    best_plain = std::min(best_plain, plain_read(line_size, total));
    best_reader = std::min(best_reader, reader(line_size, total));
  }
  const double mb = static_cast<double>(total) / 1e6;
  const double lines = static_cast<double>(total / line_size);
  std::printf("%-16s reader %8.1f MB/s %12.0f lines/s | plain read %8.1f MB/s | ratio %.2f\n", name, mb / best_reader,
              lines / best_reader, mb / best_plain, best_plain / best_reader);
}

}  // namespace

int main(int argc, char** argv) {
  const bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
  const std::size_t scale = quick ? 4 : 1;
  // Full volumes are 4,000,000 short lines and 32768 long ones (2 GiB); --quick divides both by
  // four.
  run_case("100-byte lines", 100, 400'000'000 / scale);
  run_case("64 KiB lines", 65536, (std::size_t{2} << 30) / scale);
  return 0;
}
