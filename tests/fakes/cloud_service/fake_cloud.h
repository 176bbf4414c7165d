// A fake of the cloud service for native tests: HTTPS (or plain HTTP) on
// 127.0.0.1 with an ephemeral port, its certificate signed by the test CA
// (test_pki.h). One thread per connection, at most `max_connections` at
// once; keep-alive as HTTP/1.1 has it.
//
// Answers come, in this order, from replies scripted for a route (each used
// a given number of times: faults, delays, 401 once, redirects), from the
// route's handler (stateful routes are added with `route`), or from the
// defaults (a few /v1 routes; anything else is a 404 error envelope).
// Every request is logged with its headers as sent and its body bytes.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace fc::fakes {

using Headers = std::vector<std::pair<std::string, std::string>>;

struct RecordedRequest {
  std::uint64_t connection = 0;  // the connection that carried it (1, 2, ...)
  std::string method;
  std::string target;  // as sent: path and query
  std::string path;
  std::string query;  // after "?", or empty
  std::string version;
  Headers headers;  // in the order sent, names as written
  std::string body;

  // The first header of that name (case-insensitive).
  std::optional<std::string> header(std::string_view name) const;
  bool has_header(std::string_view name) const { return header(name).has_value(); }
};

// Holds answers back until the test opens it, and tells the test when a
// request has reached it: tests wait on that instead of guessing at time.
// A gate that is never opened is a service that never answers (until the
// fake stops).
class AnswerGate {
 public:
  // Waits until `n` requests have reached the gate; false when they did not
  // within `timeout`.
  bool wait_arrived(int n = 1, std::chrono::milliseconds timeout = std::chrono::seconds(60));
  int arrived() const;
  // Lets every held answer, and every later one, go.
  void open();

 private:
  friend class FakeCloud;
  // Counts a request and holds it until the gate opens (true) or the fake
  // stops (false).
  bool pass();
  void stop();

  mutable std::mutex mutex_;
  std::condition_variable changed_;
  int arrived_ = 0;
  bool open_ = false;
  bool stopped_ = false;
};

struct Reply {
  int status = 200;
  Headers headers;
  std::string body;
  // Waits before the head, and between the head and the body.
  std::chrono::milliseconds delay_before_head{0};
  std::chrono::milliseconds delay_after_head{0};
  // Sends the head and only this many body bytes (Content-Length still
  // announces the whole body), then closes the connection.
  std::optional<std::size_t> close_after_body_bytes;
  // Closes the connection without answering at all.
  bool close_without_answer = false;
  // Closes the connection after this answer.
  bool close_connection = false;
  // Holds the answer at this gate first.
  std::shared_ptr<AnswerGate> gate;

  // {"data": data}
  static Reply data(const nlohmann::json& data, int status = 200);
  // Any JSON document.
  static Reply json(const nlohmann::json& body, int status = 200);
  // {"error": {"code": code, "retryable": retryable}}; retryable left out when absent.
  static Reply error(int status, std::string_view code, std::optional<bool> retryable = std::nullopt);
  // Raw bytes with a content type.
  static Reply raw(int status, std::string body, std::string_view content_type = "application/octet-stream");
  static Reply redirect(int status, std::string location);
};

using Handler = std::function<Reply(const RecordedRequest&)>;

class FakeCloud {
 public:
  struct Options {
    bool tls = true;
    std::size_t max_connections = 64;
  };

  FakeCloud();
  explicit FakeCloud(Options options);
  ~FakeCloud();
  FakeCloud(const FakeCloud&) = delete;
  FakeCloud& operator=(const FakeCloud&) = delete;

  // "https://127.0.0.1:<port>" (or "http://..."), no trailing "/".
  std::string base_url() const;
  std::uint16_t port() const { return port_; }
  // The PEM file of the CA that signed the server certificate.
  static const std::string& ca_file();

  // The handler of `method` `path` (replacing the default or an earlier one).
  void route(const std::string& method, const std::string& path, Handler handler);
  // The handler of every `method` path that starts with `prefix` and has no
  // handler of its own (the longest prefix wins).
  void route_prefix(const std::string& method, const std::string& prefix, Handler handler);
  // Queues `reply` for `method` `path`, used `times` times before the route's
  // handler answers again. Replies queued for one route are used in order.
  void script(const std::string& method, const std::string& path, Reply reply, int times = 1);
  // A chain: `path` -> path/1 -> ... -> path/n answered with 302 each, the last
  // answered by `final_reply`.
  void script_redirect_chain(const std::string& method, const std::string& path, int redirects, Reply final_reply,
                             int status = 302);

  std::vector<RecordedRequest> requests() const;
  std::vector<RecordedRequest> requests_to(std::string_view path) const;
  void clear_requests();
  std::uint64_t connections_accepted() const;

 private:
  struct Conn;
  void accept_loop();
  void serve(std::shared_ptr<Conn> conn);
  Reply answer(const RecordedRequest& request);
  // Waits `d`, or less when the fake stops; false when it stops.
  bool wait(std::chrono::milliseconds d);

  Options options_;
  int listen_fd_ = -1;
  int wake_pipe_[2] = {-1, -1};
  std::uint16_t port_ = 0;
  void* tls_ctx_ = nullptr;  // SSL_CTX*
  std::thread acceptor_;

  mutable std::mutex mutex_;
  std::condition_variable stop_cv_;
  bool stopping_ = false;
  std::uint64_t next_conn_ = 0;
  std::size_t active_ = 0;
  std::map<std::uint64_t, int> open_fds_;
  std::vector<std::thread> threads_;
  std::map<std::pair<std::string, std::string>, Handler> routes_;
  std::map<std::pair<std::string, std::string>, Handler> prefix_routes_;
  std::map<std::pair<std::string, std::string>, std::deque<std::pair<Reply, int>>> scripts_;
  std::vector<RecordedRequest> log_;
  std::vector<std::shared_ptr<AnswerGate>> gates_;  // held at, to be stopped
};

}  // namespace fc::fakes
