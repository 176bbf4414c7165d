/*
 * Runs an HTTP/1.1 server on a loopback port, with one thread accepting connections and one more
 * for each connection it takes on. A serving thread parses a request out of the connection's
 * buffer, logs it, gets a Reply from answer() and writes it with the gate, delays or early close
 * that the Reply carries. One mutex guards the routes, scripts, log, open descriptors and stopping
 * flag, and it is released while handlers run, gates hold and socket data moves. Destruction sets
 * the flag, wakes the blocking waits, joins the threads and only then releases the listening
 * socket and TLS context.
 */
#include "cloud_service/fake_cloud.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <openssl/ssl.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <csignal>
#include <stdexcept>

#include "cloud_service/test_pki.h"

namespace fc::fakes {
namespace {

// Bounds what read_line() buffers while it still finds no line end; it applies to a single line,
// not to the headers together.
constexpr std::size_t HEAD_MAX = 1 << 20;

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// A number in `base`, or nullopt.
std::optional<std::size_t> parse_size(std::string_view text, int base) {
  text = trim(text);
  std::size_t value = 0;
  // from_chars() accepts neither leading blanks nor a "0x" prefix, hence the trim above. Empty
  // text, text with no leading digit and a number too large for size_t all give nullopt.
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, base);
  if (ec != std::errc() || end == text.data()) return std::nullopt;
  return value;
}

bool iequals(std::string_view a, std::string_view b) {
  // The size check must come first, because std::equal reads as many characters from `b` as `a`
  // has.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           // tolower() is undefined for negative values, which a plain char holding a byte above
           // 127 can be.
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

const char* reason(int status) {
  switch (status) {
    case 200: return "OK";
    case 201: return "Created";
    case 204: return "No Content";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 303: return "See Other";
    case 307: return "Temporary Redirect";
    case 308: return "Permanent Redirect";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 429: return "Too Many Requests";
    case 500: return "Internal Server Error";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    default: return "Status";
  }
}

}  // namespace

std::optional<std::string> RecordedRequest::header(std::string_view name) const {
  for (const auto& [n, v] : headers) {
    if (iequals(n, name)) return v;
  }
  return std::nullopt;
}

Reply Reply::json(const nlohmann::json& body, int status) { return raw(status, body.dump(), "application/json"); }

Reply Reply::data(const nlohmann::json& data, int status) { return json(nlohmann::json{{"data", data}}, status); }

Reply Reply::error(int status, std::string_view code, std::optional<bool> retryable) {
  // A brace list made only of pairs that start with a string becomes a JSON object, so this is
  // {"code": ...} and not an array.
  nlohmann::json error{{"code", code}};
  if (retryable) error["retryable"] = *retryable;
  return json(nlohmann::json{{"error", error}}, status);
}

Reply Reply::raw(int status, std::string body, std::string_view content_type) {
  Reply r;
  r.status = status;
  r.body = std::move(body);
  r.headers.emplace_back("Content-Type", std::string(content_type));
  return r;
}

Reply Reply::redirect(int status, std::string location) {
  Reply r = raw(status, "", "text/plain");
  r.headers.emplace_back("Location", std::move(location));
  return r;
}

// Owns `ssl` but not `fd`, which serve() closes when it finishes. Bytes read past the current line
// or body stay in `buffer` and start the next read, so requests sent back to back are not lost.
struct FakeCloud::Conn {
  std::uint64_t id = 0;
  int fd = -1;
  SSL* ssl = nullptr;
  std::string buffer;

  ~Conn() {
    if (ssl != nullptr) SSL_free(ssl);
  }

  // Appends what arrives to `buffer`; false at the end or on failure.
  bool fill() {
    char chunk[16384];
    if (ssl != nullptr) {
      const int n = SSL_read(ssl, chunk, sizeof chunk);
      if (n <= 0) return false;
      buffer.append(chunk, static_cast<std::size_t>(n));
      return true;
    }
    // A signal can interrupt recv() before any data arrives; that is not the end of the
    // connection, so the call is repeated.
    ssize_t n;
    do {
      n = ::recv(fd, chunk, sizeof chunk, 0);
    } while (n < 0 && errno == EINTR);
    if (n <= 0) return false;
    buffer.append(chunk, static_cast<std::size_t>(n));
    return true;
  }

  bool write_all(std::string_view data) {
    while (!data.empty()) {
      if (ssl != nullptr) {
        // SSL_write() takes its length as an int, so a large body goes out in pieces of at most 1
        // MiB.
        const int n = SSL_write(ssl, data.data(), static_cast<int>(std::min<std::size_t>(data.size(), 1 << 20)));
        if (n <= 0) return false;
        data.remove_prefix(static_cast<std::size_t>(n));
      } else {
        const ssize_t n = ::send(fd, data.data(), data.size(), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        // send() may take only part of the data; the loop goes on with the rest.
        data.remove_prefix(static_cast<std::size_t>(n));
      }
    }
    return true;
  }

  // Reads exactly `n` bytes (from the buffer first).
  bool read_exact(std::size_t n, std::string& out) {
    while (buffer.size() < n) {
      if (!fill()) return false;
    }
    out.assign(buffer, 0, n);
    buffer.erase(0, n);
    return true;
  }

  // Takes one line off the buffer and drops its CRLF. False means that the connection ended first
  // or that the buffer passed HEAD_MAX without a line end.
  bool read_line(std::string& line) {
    std::size_t pos;
    while ((pos = buffer.find("\r\n")) == std::string::npos) {
      if (buffer.size() > HEAD_MAX || !fill()) return false;
    }
    line.assign(buffer, 0, pos);
    buffer.erase(0, pos + 2);
    return true;
  }
};

bool AnswerGate::wait_arrived(int n, std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  // The count is cumulative, so requests that arrived before this call are included and the wait
  // may return at once.
  return changed_.wait_for(lock, timeout, [&] { return arrived_ >= n; });
}

int AnswerGate::arrived() const {
  std::lock_guard lock(mutex_);
  return arrived_;
}

void AnswerGate::open() {
  std::lock_guard lock(mutex_);
  open_ = true;
  changed_.notify_all();
}

bool AnswerGate::pass() {
  std::unique_lock lock(mutex_);
  // Counted and announced before blocking, so wait_arrived() can return while the request is still
  // held here.
  ++arrived_;
  changed_.notify_all();
  changed_.wait(lock, [&] { return open_ || stopped_; });
  // Stopping wins over opening: once stop() has run, the result is false even for an open gate.
  return !stopped_;
}

void AnswerGate::stop() {
  std::lock_guard lock(mutex_);
  stopped_ = true;
  changed_.notify_all();
}

FakeCloud::FakeCloud() : FakeCloud(Options{}) {}

FakeCloud::FakeCloud(Options options) : options_(options) {
  // Writes to a peer that has gone must fail, not end the test program.
  std::signal(SIGPIPE, SIG_IGN);
  if (options_.tls) tls_ctx_ = make_server_context();

  listen_fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (listen_fd_ < 0) throw std::runtime_error("fake cloud: socket");
  int one = 1;
  ::setsockopt(listen_fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the kernel pick a free port; getsockname() below writes it back into `addr` for
  // port_.
  addr.sin_port = 0;
  socklen_t len = sizeof addr;
  if (::bind(listen_fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(listen_fd_, 64) != 0 ||
      ::getsockname(listen_fd_, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
    throw std::runtime_error("fake cloud: listen");
  }
  port_ = ntohs(addr.sin_port);
  // accept_loop() polls the read end of this pipe without a timeout, and the destructor writes a
  // byte to wake it.
  if (::pipe2(wake_pipe_, O_CLOEXEC) != 0) throw std::runtime_error("fake cloud: pipe");

  route("GET", "/v1/auth/config", [](const RecordedRequest&) {
    return Reply::data({{"sign_in", {{"method", "browser"}}}});
  });
  route("GET", "/v1/auth/start", [](const RecordedRequest&) {
    return Reply::raw(200, "<!doctype html><title>Sign in</title>", "text/html; charset=utf-8");
  });
  route("POST", "/v1/ping", [](const RecordedRequest&) { return Reply::data({{"ok", true}}); });
  route("POST", "/v1/events", [](const RecordedRequest& r) {
    // With exceptions turned off, a malformed body parses to a discarded value, which is not an
    // object, and is answered with 0 accepted events.
    const auto body = nlohmann::json::parse(r.body, nullptr, false);
    const bool listed = body.is_object() && body.contains("events") && body["events"].is_array();
    // Events that carry an id are confirmed by it, so the sender can forget them.
    nlohmann::json results = nlohmann::json::array();
    if (listed) {
      for (const auto& e : body["events"]) {
        if (e.is_object() && e.contains("event_id") && e["event_id"].is_string())
          results.push_back({{"event_id", e["event_id"]}, {"status", "accepted"}});
      }
    }
    // `accepted` counts every element, `results` only those with a string id: three events, two of
    // them with ids, give 3 and two results.
    return Reply::data({{"accepted", listed ? body["events"].size() : 0}, {"results", results}});
  });

  // Started last, so the socket, pipe and default routes are in place before the loop uses them.
  acceptor_ = std::thread([this] { accept_loop(); });
}

FakeCloud::~FakeCloud() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    // shutdown() ends blocked reads and writes but keeps the descriptor number taken; the serving
    // thread closes it.
    for (const auto& [id, fd] : open_fds_) ::shutdown(fd, SHUT_RDWR);
    for (const auto& gate : gates_) gate->stop();
  }
  stop_cv_.notify_all();
  const char byte = 0;
  [[maybe_unused]] const auto n = ::write(wake_pipe_[1], &byte, 1);
  if (acceptor_.joinable()) acceptor_.join();
  // With the acceptor joined, no thread is added any more. The list is moved out so that joining
  // happens without the mutex, which each serving thread needs in order to finish.
  std::vector<std::thread> threads;
  {
    std::lock_guard lock(mutex_);
    threads.swap(threads_);
  }
  for (auto& t : threads) t.join();
  ::close(listen_fd_);
  ::close(wake_pipe_[0]);
  ::close(wake_pipe_[1]);
  // Serving threads create their SSL objects from this context, so it must outlive them.
  if (tls_ctx_ != nullptr) SSL_CTX_free(static_cast<SSL_CTX*>(tls_ctx_));
}

std::string FakeCloud::base_url() const {
  return std::string(options_.tls ? "https" : "http") + "://127.0.0.1:" + std::to_string(port_);
}

const std::string& FakeCloud::ca_file() { return test_pki().ca_file; }

void FakeCloud::route(const std::string& method, const std::string& path, Handler handler) {
  std::lock_guard lock(mutex_);
  routes_[{method, path}] = std::move(handler);
}

void FakeCloud::route_prefix(const std::string& method, const std::string& prefix, Handler handler) {
  std::lock_guard lock(mutex_);
  prefix_routes_[{method, prefix}] = std::move(handler);
}

void FakeCloud::script(const std::string& method, const std::string& path, Reply reply, int times) {
  std::lock_guard lock(mutex_);
  scripts_[{method, path}].emplace_back(std::move(reply), times);
}

void FakeCloud::script_redirect_chain(const std::string& method, const std::string& path, int redirects,
                                      Reply final_reply, int status) {
  // With path "/a" and 2 redirects, "/a" leads to "/a/1", that to "/a/2", and "/a/2" gives the
  // final reply. With 0 redirects, "/a" gives it directly. Each hop is queued for one use.
  auto hop = [&](int i) { return i == 0 ? path : path + "/" + std::to_string(i); };
  for (int i = 0; i < redirects; ++i) script(method, hop(i), Reply::redirect(status, hop(i + 1)));
  script(method, hop(redirects), std::move(final_reply));
}

std::vector<RecordedRequest> FakeCloud::requests() const {
  std::lock_guard lock(mutex_);
  return log_;
}

std::vector<RecordedRequest> FakeCloud::requests_to(std::string_view path) const {
  std::lock_guard lock(mutex_);
  std::vector<RecordedRequest> out;
  for (const auto& r : log_) {
    if (r.path == path) out.push_back(r);
  }
  return out;
}

void FakeCloud::clear_requests() {
  std::lock_guard lock(mutex_);
  log_.clear();
}

std::uint64_t FakeCloud::connections_accepted() const {
  std::lock_guard lock(mutex_);
  // Connections turned away at the limit take no id, so they are not counted.
  return next_conn_;
}

bool FakeCloud::wait(std::chrono::milliseconds d) {
  std::unique_lock lock(mutex_);
  // A zero delay still checks the flag, so replies without delays also notice that the fake is
  // stopping.
  return !stop_cv_.wait_for(lock, d, [this] { return stopping_; });
}

void FakeCloud::accept_loop() {
  for (;;) {
    pollfd fds[2] = {{listen_fd_, POLLIN, 0}, {wake_pipe_[0], POLLIN, 0}};
    if (::poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    // Checked before accepting, so stopping does not wait for queued connections.
    if (fds[1].revents != 0) return;
    const int fd = ::accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    // Heads and bodies go out in separate writes: without this, each answer
    // would wait for the client's delayed acknowledgement.
    int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    std::lock_guard lock(mutex_);
    // Past the limit the client sees its connection closed without an answer.
    if (stopping_ || active_ >= options_.max_connections) {
      ::close(fd);
      continue;
    }
    auto conn = std::make_shared<Conn>();
    conn->id = ++next_conn_;
    conn->fd = fd;
    open_fds_[conn->id] = fd;
    ++active_;
    // Still under the mutex, which the new thread needs to finish, so its descriptor and count are
    // registered before it can remove them. The thread object stays in the list until destruction.
    threads_.emplace_back([this, conn] { serve(conn); });
  }
}

Reply FakeCloud::answer(const RecordedRequest& request) {
  Handler handler;
  {
    std::lock_guard lock(mutex_);
    auto it = scripts_.find({request.method, request.path});
    if (it != scripts_.end() && !it->second.empty()) {
      auto& [reply, times] = it->second.front();
      // Copied before pop_front(), which destroys the element `reply` refers to. A count of 1 or
      // less is used once.
      Reply out = reply;
      if (--times <= 0) it->second.pop_front();
      return out;
    }
    auto route = routes_.find({request.method, request.path});
    if (route != routes_.end()) {
      handler = route->second;
    } else {
      std::size_t longest = 0;
      for (const auto& [key, h] : prefix_routes_) {
        // rfind() at position 0 tests for a leading match. For "/v1/events/7", "/v1/events/" beats
        // "/v1/"; the ">=" lets an empty prefix match too.
        if (key.first == request.method && request.path.rfind(key.second, 0) == 0 && key.second.size() >= longest) {
          longest = key.second.size();
          handler = h;
        }
      }
    }
  }
  // Runs on a copy and without the mutex, so a handler may call route(), script() or requests().
  // Handlers can run on several connection threads at once and must guard state they share.
  if (handler) return handler(request);
  return Reply::error(404, "NOT_FOUND", false);
}

void FakeCloud::serve(std::shared_ptr<Conn> conn) {
  auto finish = [&](bool orderly) {
    if (orderly && conn->ssl != nullptr) SSL_shutdown(conn->ssl);
    // Removing the entry and closing happen under one lock, so the destructor cannot shut down a
    // number that has since been reused.
    std::lock_guard lock(mutex_);
    open_fds_.erase(conn->id);
    ::close(conn->fd);
    --active_;
  };

  if (tls_ctx_ != nullptr) {
    conn->ssl = SSL_new(static_cast<SSL_CTX*>(tls_ctx_));
    // The handshake runs on this thread, so a slow client does not hold up the acceptor.
    if (conn->ssl == nullptr || SSL_set_fd(conn->ssl, conn->fd) != 1 || SSL_accept(conn->ssl) != 1) {
      return finish(false);
    }
  }

  for (;;) {
    RecordedRequest req;
    req.connection = conn->id;
    std::string line;
    // Skip blank lines between requests, as servers do.
    do {
      // This is also the normal end of a keep-alive connection, when the client closes between
      // requests.
      if (!conn->read_line(line)) return finish(false);
    } while (line.empty());
    {
      const auto sp1 = line.find(' ');
      const auto sp2 = line.find(' ', sp1 == std::string::npos ? sp1 : sp1 + 1);
      if (sp1 == std::string::npos || sp2 == std::string::npos) return finish(false);
      req.method = line.substr(0, sp1);
      req.target = line.substr(sp1 + 1, sp2 - sp1 - 1);
      req.version = line.substr(sp2 + 1);
      const auto q = req.target.find('?');
      req.path = req.target.substr(0, q);
      if (q != std::string::npos) req.query = req.target.substr(q + 1);
    }
    for (;;) {
      if (!conn->read_line(line)) return finish(false);
      if (line.empty()) break;
      const auto colon = line.find(':');
      if (colon == std::string::npos) continue;
      req.headers.emplace_back(line.substr(0, colon), std::string(trim(std::string_view(line).substr(colon + 1))));
    }
    // Chunked encoding takes precedence over Content-Length; with neither header the body stays
    // empty.
    if (auto te = req.header("Transfer-Encoding"); te && iequals(*te, "chunked")) {
      for (;;) {
        if (!conn->read_line(line)) return finish(false);
        // The size is hexadecimal and anything from ";" on is cut off: "1a;x=1" means 26 bytes.
        const auto size = parse_size(std::string_view(line).substr(0, line.find(';')), 16);
        std::string chunk;
        // The 2 extra bytes are the CRLF after the chunk's data; they are read but not added to
        // the body.
        if (!size || !conn->read_exact(*size + 2, chunk)) return finish(false);
        if (*size == 0) break;
        req.body.append(chunk, 0, *size);
      }
    } else if (auto cl = req.header("Content-Length")) {
      const auto size = parse_size(*cl, 10);
      if (!size || !conn->read_exact(*size, req.body)) return finish(false);
    }
    const bool client_closes = req.header("Connection") && iequals(*req.header("Connection"), "close");

    {
      std::lock_guard lock(mutex_);
      // Logged before answering, so a request held at a gate or closed without an answer already
      // shows in requests().
      log_.push_back(req);
    }
    Reply reply = answer(req);
    if (reply.gate) {
      {
        std::lock_guard lock(mutex_);
        // The check and the registration share one lock: either the destructor finds this gate and
        // stops it, or this thread sees the flag. Otherwise pass() could block forever and the
        // join with it.
        if (stopping_) return finish(false);
        gates_.push_back(reply.gate);
      }
      if (!reply.gate->pass()) return finish(false);
    }
    if (reply.close_without_answer) return finish(false);
    if (!wait(reply.delay_before_head)) return finish(false);

    const bool close_after = reply.close_connection || client_closes;
    std::string head = "HTTP/1.1 " + std::to_string(reply.status) + " " + reason(reply.status) + "\r\n";
    bool has_length = false;
    for (const auto& [name, value] : reply.headers) {
      // A reply that brings its own Content-Length keeps it, even if it differs from the body's
      // size.
      has_length = has_length || iequals(name, "Content-Length");
      head += name + ": " + value + "\r\n";
    }
    if (!has_length) head += "Content-Length: " + std::to_string(reply.body.size()) + "\r\n";
    if (close_after) head += "Connection: close\r\n";
    head += "\r\n";
    if (!conn->write_all(head)) return finish(false);
    if (!wait(reply.delay_after_head)) return finish(false);
    if (reply.close_after_body_bytes) {
      // substr() limits the count to the body's size, so a larger value sends the whole body and
      // still closes.
      conn->write_all(std::string_view(reply.body).substr(0, *reply.close_after_body_bytes));
      return finish(false);
    }
    if (!conn->write_all(reply.body)) return finish(false);
    if (close_after) return finish(true);
  }
}

}  // namespace fc::fakes
