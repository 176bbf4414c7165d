// Worker lines from the pipe into a listener in a page, through the program's
// delivery (its output reader, event listeners, script queue and bridge
// script) against a bare WebKitGTK window that reads the same pipe and runs
// one script per main-loop turn. Not a test: needs a display; run it by hand
// or through scripts/bench.sh.
//
//   page_bench                 everything below, side by side
//   page_bench --quick         smaller volumes
//   page_bench --flood WHICH   (internal) one 100,000-line flood through
//                              "program" or "bare"; prints peak memory
#include <fcntl.h>
#include <gtk/gtk.h>
#include <unistd.h>
#include <webkit2/webkit2.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/unique_fd.h"
#include "bench_pipe.h"
#include "shell/app_handle.h"
#include "shell/bridge_script.h"
#include "shell/builtins.h"
#include "shell/events.h"
#include "shell/origin.h"
#include "shell/page_batch.h"
#include "shell/script_queue.h"
#include "worker/reader.h"

namespace {

using Clock = std::chrono::steady_clock;
using fc::UniqueFd;
using fc::bench::Pipe;

constexpr const char* kWindow = "main";

// The page: one listener that parses every line, as the page's worker client
// does, and says when it has had what it expects.
constexpr const char* kPage = R"HTML(<!doctype html><html><body><script>
var got = 0, want = -1;
function onLine(text) {
  JSON.parse(text);
  if (++got === want) window.webkit.messageHandlers.bench.postMessage(got);
}
var programHandler = window.__FC_INTERNALS__
  ? window.__FC_INTERNALS__.transformCallback(function (e) { onLine(e.payload); })
  : 0;
window.bareLines = function (lines) { for (var i = 0; i < lines.length; i++) onLine(lines[i]); };
window.expectLines = function (n) { got = 0; want = n; };
</script></body></html>)HTML";

// ---- the window ------------------------------------------------------------

struct Page {
  GtkWidget* window = nullptr;
  WebKitWebView* view = nullptr;
  int acks = 0;  // messages from the page's listener
};

void on_ack(WebKitUserContentManager*, WebKitJavascriptResult*, gpointer data) { ++static_cast<Page*>(data)->acks; }

void serve_page(WebKitURISchemeRequest* request, gpointer) {
  GInputStream* stream = g_memory_input_stream_new_from_data(kPage, static_cast<gssize>(std::strlen(kPage)), nullptr);
  webkit_uri_scheme_request_finish(request, stream, static_cast<gint64>(std::strlen(kPage)), "text/html");
  g_object_unref(stream);
}

template <class Done>
void spin_until(Done&& done) {
  while (!done()) g_main_context_iteration(nullptr, TRUE);
}

JSCValue* evaluate(WebKitWebView* view, const std::string& script) {
  struct Wait {
    bool done = false;
    JSCValue* value = nullptr;
  } wait;
  webkit_web_view_evaluate_javascript(
      view, script.data(), static_cast<gssize>(script.size()), nullptr, nullptr, nullptr,
      [](GObject* source, GAsyncResult* result, gpointer data) {
        auto* w = static_cast<Wait*>(data);
        w->value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, nullptr);
        w->done = true;
      },
      &wait);
  spin_until([&] { return wait.done; });
  return wait.value;
}

void make_page(Page& page) {
  static bool scheme = false;
  WebKitWebContext* context = webkit_web_context_get_default();
  if (!scheme) {
    webkit_web_context_register_uri_scheme(context, std::string(fc::shell::kAppScheme).c_str(), serve_page, nullptr,
                                           nullptr);
    scheme = true;
  }
  auto* content = webkit_user_content_manager_new();
  webkit_user_content_manager_register_script_message_handler(content, "fc");  // the bridge needs it to exist
  webkit_user_content_manager_register_script_message_handler(content, "bench");
  g_signal_connect(content, "script-message-received::bench", G_CALLBACK(on_ack), &page);
  const std::string pattern = fc::shell::page_origin() + "/*";
  const char* allow[] = {pattern.c_str(), nullptr};
  const std::string bridge = fc::shell::bridge_script("bench-key", kWindow);
  auto* script = webkit_user_script_new(bridge.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                        WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, allow, nullptr);
  webkit_user_content_manager_add_script(content, script);
  webkit_user_script_unref(script);
  page.view = WEBKIT_WEB_VIEW(webkit_web_view_new_with_user_content_manager(content));
  g_object_unref(content);
  page.window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(page.window), 800, 600);
  gtk_container_add(GTK_CONTAINER(page.window), GTK_WIDGET(page.view));
  gtk_widget_show_all(page.window);
  bool loaded = false;
  g_signal_connect(page.view, "load-changed", G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent e, gpointer data) {
                     if (e == WEBKIT_LOAD_FINISHED) *static_cast<bool*>(data) = true;
                   }),
                   &loaded);
  webkit_web_view_load_uri(page.view, fc::shell::page_url("index.html").c_str());
  spin_until([&] { return loaded; });
}

// ---- the pipe --------------------------------------------------------------

bool write_all(int fd, const std::string& data) {
  std::size_t off = 0;
  while (off < data.size()) {
    const ssize_t n = ::write(fd, data.data() + off, data.size() - off);
    if (n <= 0) return false;
    off += static_cast<std::size_t>(n);
  }
  return true;
}

// A worker event line of about `size` bytes, line feed included.
std::string event_line(std::size_t seq, std::size_t size) {
  std::string line = R"({"type":"event","seq":)" + std::to_string(seq) + R"(,"event_code":"bench","pad":")";
  const std::size_t tail = 3;  // "}\n
  if (line.size() + tail < size) line.append(size - line.size() - tail, 'x');
  line += "\"}\n";
  return line;
}

// A players answer of 500 rows, about 160 KB.
std::string answer_line() {
  nlohmann::json rows = nlohmann::json::array();
  for (int i = 0; i < 500; ++i)
    rows.push_back({{"player", "player-" + std::to_string(i)},
                    {"site", "demo"},
                    {"hands", 1000 + i},
                    {"vpip", 23.5},
                    {"pfr", 18.25},
                    {"three_bet", 7.5},
                    {"af", 2.75},
                    {"wtsd", 27.0},
                    {"won_at_sd", 51.5},
                    {"bb_per_100", -3.25},
                    {"note", std::string(150, 'n')}});
  nlohmann::json answer = {{"type", "response"}, {"id", "bench-1"}, {"ok", true}, {"result", {{"rows", rows}}}};
  return answer.dump() + "\n";
}

// ---- the program's path ----------------------------------------------------

// The program's delivery: its listeners and script queue, run from the main
// loop as the shell runs them.
class ProgramApp : public fc::shell::AppHandle, public std::enable_shared_from_this<ProgramApp> {
 public:
  explicit ProgramApp(WebKitWebView* view)
      : view_(view), scripts_(std::make_shared<fc::shell::ScriptQueue>([this] {
          run_on_main([this] {
            for (auto& batch : scripts_->take()) fc::shell::run_batch(view_, scripts_, std::move(batch));
          });
        })) {}

  void emit(std::string_view event, const nlohmann::json& payload) override {
    fc::shell::queue_event(events, *scripts_, event, payload);
  }
  void wait_for_event_room() override { scripts_->wait_for_room(); }
  fc::shell::StateStore& state() override { return state_; }
  fc::shell::Runtime& runtime() override { return runtime_; }
  const std::filesystem::path& resource_dir() const override { return dir_; }
  void run_on_main(std::function<void()> fn) override {
    g_idle_add_full(
        G_PRIORITY_DEFAULT,
        [](gpointer data) -> gboolean {
          (*static_cast<std::function<void()>*>(data))();
          return G_SOURCE_REMOVE;
        },
        new std::function<void()>(std::move(fn)),
        [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
  }

  fc::shell::EventHub events;

 private:
  WebKitWebView* view_;
  std::shared_ptr<fc::shell::ScriptQueue> scripts_;
  fc::shell::StateStore state_;
  fc::shell::Runtime runtime_;
  std::filesystem::path dir_;
};

// The output reader of one worker, on its own thread, as the program runs it.
std::thread program_reader(const std::shared_ptr<ProgramApp>& app, UniqueFd output) {
  ::fcntl(output.get(), F_SETFL, O_NONBLOCK);  // as the worker's output pipe is
  return std::thread([app, fd = std::move(output)]() mutable {
    fc::worker::read_worker_output(fc::worker::WorkerReader{app, std::move(fd), 1, UniqueFd()});
  });
}

// ---- the bare window's path ------------------------------------------------

// Reads the pipe, escapes each line as a JSON string and hands the page
// everything read since its last turn as one script.
class BareReader {
 public:
  explicit BareReader(WebKitWebView* view) : view_(view) {}

  std::thread start(UniqueFd output) {
    return std::thread([this, fd = std::move(output)] {
      std::vector<char> buffer(8192);
      std::string partial;
      for (;;) {
        const ssize_t n = ::read(fd.get(), buffer.data(), buffer.size());
        if (n <= 0) break;
        std::string_view data(buffer.data(), static_cast<std::size_t>(n));
        while (!data.empty()) {
          const auto nl = data.find('\n');
          if (nl == std::string_view::npos) {
            partial.append(data);
            break;
          }
          partial.append(data.substr(0, nl));
          data.remove_prefix(nl + 1);
          add(partial);
          partial.clear();
        }
      }
    });
  }

 private:
  void add(const std::string& line) {
    const std::string text = nlohmann::json(line).dump();
    bool wake = false;
    {
      std::lock_guard lock(mutex_);
      if (!pending_.empty()) pending_ += ',';
      pending_ += text;
      if (!scheduled_) wake = scheduled_ = true;
    }
    if (wake) g_idle_add(&BareReader::flush, this);
  }

  static gboolean flush(gpointer data) {
    auto* self = static_cast<BareReader*>(data);
    std::string script = "bareLines([";
    {
      std::lock_guard lock(self->mutex_);
      script += self->pending_;
      self->pending_.clear();
      self->scheduled_ = false;
    }
    script += "]);";
    webkit_web_view_evaluate_javascript(self->view_, script.data(), static_cast<gssize>(script.size()), nullptr,
                                        nullptr, nullptr, nullptr, nullptr);
    return G_SOURCE_REMOVE;
  }

  WebKitWebView* view_;
  std::mutex mutex_;
  std::string pending_;
  bool scheduled_ = false;
};

// ---- the runs --------------------------------------------------------------

struct Paths {
  Page program_page, bare_page;
  std::shared_ptr<ProgramApp> program;
  std::unique_ptr<BareReader> bare;
};

// Makes the pages of both paths, or of one only (`program` or not).
void setup(Paths& p, int only_program = -1) {
  if (only_program != 0) make_page(p.program_page);
  if (only_program != 1) make_page(p.bare_page);
  if (only_program == 0) {
    p.bare = std::make_unique<BareReader>(p.bare_page.view);
    return;
  }
  p.program = std::make_shared<ProgramApp>(p.program_page.view);
  JSCValue* handler = evaluate(p.program_page.view, "programHandler");
  const auto id = static_cast<std::uint32_t>(handler ? jsc_value_to_int32(handler) : 0);
  if (handler) g_object_unref(handler);
  if (id == 0) {
    std::fprintf(stderr, "page_bench: the bridge script did not load\n");
    std::exit(1);
  }
  p.program->events.listen("worker://message", id, kWindow);
  if (only_program == -1) p.bare = std::make_unique<BareReader>(p.bare_page.view);
}

// Writes `lines` into a fresh pipe read by the chosen path; answers the
// seconds until the page's listener has had them all.
double deliver(Paths& p, bool program, const std::vector<std::string>& lines) {
  Page& page = program ? p.program_page : p.bare_page;
  if (JSCValue* v = evaluate(page.view, "expectLines(" + std::to_string(lines.size()) + ")")) g_object_unref(v);
  const int acks = page.acks;
  Pipe pipe;
  std::thread reader = program ? program_reader(p.program, std::move(pipe.read)) : p.bare->start(std::move(pipe.read));
  const auto t0 = Clock::now();
  std::thread producer([fd = std::move(pipe.write), &lines] {
    for (const auto& l : lines)
      if (!write_all(fd.get(), l)) return;
  });
  spin_until([&] { return page.acks > acks; });
  const double secs = std::chrono::duration<double>(Clock::now() - t0).count();
  producer.join();
  reader.join();
  return secs;
}

// Peak resident memory of this process and of its web content process, in MB.
long status_kb(const std::string& path, const char* key) {
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line))
    if (line.rfind(key, 0) == 0) return std::strtol(line.c_str() + std::strlen(key), nullptr, 10);
  return -1;
}

long web_process_peak_kb() {
  const std::string me = std::to_string(::getpid());
  for (const auto& e : std::filesystem::directory_iterator("/proc")) {
    const std::string name = e.path().filename();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    const std::string stat = e.path() / "stat";
    std::ifstream in(stat);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto close = text.rfind(')');
    if (close == std::string::npos || text.find("WebKitWebProces") == std::string::npos) continue;
    char state = 0;
    long ppid = 0;
    if (std::sscanf(text.c_str() + close + 1, " %c %ld", &state, &ppid) == 2 && std::to_string(ppid) == me)
      return status_kb(e.path() / "status", "VmHWM:");
  }
  return -1;
}

int flood(const char* which) {
  const bool program = std::strcmp(which, "program") == 0;
  Paths p;
  setup(p, program ? 1 : 0);  // one web process: the one measured
  std::vector<std::string> lines;
  for (std::size_t i = 0; i < 100'000; ++i) lines.push_back(event_line(i, 1024));
  const long ui_before = status_kb("/proc/self/status", "VmRSS:");
  const double secs = deliver(p, program, lines);
  std::printf("%ld %ld %ld %.3f\n", ui_before, status_kb("/proc/self/status", "VmHWM:"), web_process_peak_kb(), secs);
  return 0;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  if (argc > 2 && std::strcmp(argv[1], "--flood") == 0) return flood(argv[2]);
  const bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;

  Paths p;
  setup(p);

  // Lines/s into a page listener: 100-byte and 1 KiB lines, best of 3 each.
  for (const std::size_t size : {std::size_t{100}, std::size_t{1024}}) {
    const std::size_t count = quick ? 20'000 : 100'000;
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < count; ++i) lines.push_back(event_line(i, size));
    double best_program = 1e9, best_bare = 1e9;
    deliver(p, true, lines);  // warm both pages once
    deliver(p, false, lines);
    for (int round = 0; round < 3; ++round) {
      best_program = std::min(best_program, deliver(p, true, lines));
      best_bare = std::min(best_bare, deliver(p, false, lines));
    }
    const double n = static_cast<double>(count);
    std::printf(
        "lines/s into a page listener, %4zu-byte lines: program %9.0f | bare window batched %9.0f | ratio %.2f\n", size,
        n / best_program, n / best_bare, best_bare / best_program);
    std::fflush(stdout);
  }

  // One 160 KB answer: from its write into the pipe to the page's listener.
  {
    const std::vector<std::string> answer{answer_line()};
    const int rounds = quick ? 11 : 31;
    std::vector<double> program_ms, bare_ms;
    deliver(p, true, answer);
    deliver(p, false, answer);
    for (int round = 0; round < rounds; ++round) {
      program_ms.push_back(deliver(p, true, answer) * 1e3);
      bare_ms.push_back(deliver(p, false, answer) * 1e3);
    }
    const double prog = median(program_ms), bare = median(bare_ms);
    std::printf(
        "%zu-byte answer, pipe to page listener (median of %d): program %.2f ms | bare window %.2f ms | extra "
        "%.2f ms\n",
        answer[0].size(), rounds, prog, bare, prog - bare);
    std::fflush(stdout);
  }

  // A flood of 100,000 lines of 1 KiB, each path in a process of its own.
  for (const char* which : {"program", "bare"}) {
    const std::string command = "\"" + std::string(argv[0]) + "\" --flood " + which;
    FILE* child = ::popen(command.c_str(), "r");
    long ui_before = 0, ui_peak = 0, web_peak = 0;
    double secs = 0;
    const int got = child ? std::fscanf(child, "%ld %ld %ld %lf", &ui_before, &ui_peak, &web_peak, &secs) : 0;
    if (child) ::pclose(child);
    if (got != 4) {
      std::printf("flood of 100,000 lines (%s): failed\n", which);
      continue;
    }
    std::printf(
        "flood of 100,000 1 KiB lines (%-7s): %.2f s | UI process %ld -> peak %ld MB | web process peak %ld MB\n",
        which, secs, ui_before / 1024, ui_peak / 1024, web_peak / 1024);
    std::fflush(stdout);
  }
  return 0;
}
