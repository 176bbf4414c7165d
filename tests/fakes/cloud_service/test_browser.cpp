/*
 * Plays a person signing in, with libcurl for the service's HTTPS side and a bare socket for the
 * loopback side. The start address is fetched once, only its Location header is kept, and the port
 * and target found there become a GET to 127.0.0.1. In sign-in mode this runs on one thread per
 * opened address. Results come back through lists guarded by one mutex and announced on one
 * condition variable, so a failed step shows up as an empty answer and not as an error.
 */
#include "cloud_service/test_browser.h"
#include "cloud_service/form_decode.h"

#include <arpa/inet.h>
#include <curl/curl.h>
#include <netinet/in.h>
#include <poll.h>
#include <strings.h>
#include <sys/socket.h>
#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>

namespace fc::fakes {
namespace {

std::size_t collect_header(char* data, std::size_t size, std::size_t count, void* user) {
  auto& location = *static_cast<std::string*>(user);
  std::string_view line(data, size * count);
  if (line.size() > 9 && strncasecmp(line.data(), "Location:", 9) == 0) {
    line.remove_prefix(9);
    while (!line.empty() && line.front() == ' ') line.remove_prefix(1);
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n' || line.back() == ' ')) line.remove_suffix(1);
    location = std::string(line);
  }
  // libcurl takes any other count as a failure and aborts the transfer.
  return size * count;
}

// Without a write callback libcurl would print the body on standard output.
std::size_t discard(char*, std::size_t size, std::size_t count, void*) { return size * count; }

// The Location the service answers `url` with, without following it.
std::string redirect_of(const std::string& url, const std::string& ca_file) {
  std::string location;
  CURL* h = curl_easy_init();
  if (h == nullptr) return location;
  curl_easy_setopt(h, CURLOPT_URL, url.c_str());
  curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, 60'000L);
  // An empty string turns proxies off, including those named in the environment.
  curl_easy_setopt(h, CURLOPT_PROXY, "");
  if (!ca_file.empty()) curl_easy_setopt(h, CURLOPT_CAINFO, ca_file.c_str());
  curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, &collect_header);
  curl_easy_setopt(h, CURLOPT_HEADERDATA, &location);
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &discard);
  // The result code is not looked at: a transfer that fails before the header arrives leaves
  // `location` empty, which follow() treats as no redirect.
  curl_easy_perform(h);
  curl_easy_cleanup(h);
  return location;
}

}  // namespace

// Decodes names and values only after splitting, so a separator produced by decoding cannot split
// a pair. "a=1&b&a=2" lists the names a, b, a, while the map ends with a = "2" and b = "".
std::optional<StartAddress> parse_start_address(const std::string& url) {
  const auto q = url.find('?');
  if (q == std::string::npos) return std::nullopt;
  StartAddress out;
  out.path = url.substr(0, q);
  std::map<std::string, std::string> pairs;
  std::string_view rest = std::string_view(url).substr(q + 1);
  while (!rest.empty()) {
    const auto amp = rest.find('&');
    const std::string_view piece = rest.substr(0, amp);
    rest = amp == std::string_view::npos ? std::string_view() : rest.substr(amp + 1);
    const auto eq = piece.find('=');
    const std::string name = form_decode(piece.substr(0, eq));
    out.names.push_back(name);
    pairs[name] = eq == std::string_view::npos ? std::string() : form_decode(piece.substr(eq + 1));
  }
  unsigned port = 0;
  // A missing port becomes an empty string here, which from_chars rejects; the other fields may be
  // missing and then stay empty.
  const std::string& p = pairs["port"];
  if (std::from_chars(p.data(), p.data() + p.size(), port).ec != std::errc() || port == 0 || port > 65535) {
    return std::nullopt;
  }
  out.port = static_cast<std::uint16_t>(port);
  out.state = pairs["state"];
  out.challenge = pairs["challenge"];
  out.installation_id = pairs["installation_id"];
  return out;
}

std::string loopback_exchange(std::uint16_t port, std::string_view request, std::chrono::milliseconds timeout) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return {};
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = htons(port);
  std::string out;
  if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) {
    std::string_view rest = request;
    while (!rest.empty()) {
      // May take only part of the text, hence the loop. MSG_NOSIGNAL turns a closed peer into an
      // error return; SIGPIPE would end the whole test program.
      const ssize_t n = ::send(fd, rest.data(), rest.size(), MSG_NOSIGNAL);
      if (n <= 0) break;
      rest.remove_prefix(static_cast<std::size_t>(n));
    }
    // One deadline covers all the reads, and poll gets only what is left of it, so a listener that
    // trickles bytes cannot stretch the wait.
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) break;
      pollfd p{fd, POLLIN, 0};
      if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) break;
      char buf[4096];
      const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
      if (n <= 0) break;
      out.append(buf, static_cast<std::size_t>(n));
    }
  }
  ::close(fd);
  // Holds whatever arrived before a timeout or error, so it may be cut short; it is empty when the
  // connect failed.
  return out;
}

std::string loopback_get(std::uint16_t port, std::string_view target) {
  std::string request = "GET ";
  request.append(target);
  request.append(" HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) + "\r\nAccept: text/html\r\n\r\n");
  return loopback_exchange(port, request);
}

bool wait_accepted(std::uint16_t port, std::chrono::milliseconds timeout) {
  // /proc/net/tcp: "sl local rem st tx_queue:rx_queue ..."; addresses as
  // hex "IP:PORT"; state 0A is listening, 01 established; a listening
  // socket's rx_queue is the number of connections waiting to be accepted.
  char port_hex[8];
  // Port 8080 gives ":1F90", the last five characters of a local address in the table.
  std::snprintf(port_hex, sizeof port_hex, ":%04X", port);
  const auto accepted = [&] {
    std::ifstream table("/proc/net/tcp");
    std::string line;
    std::getline(table, line);  // the column names
    bool listening_idle = false;
    bool established = false;
    while (std::getline(table, line)) {
      std::istringstream fields(line);
      std::string slot, local, remote, state, queues;
      fields >> slot >> local >> remote >> state >> queues;
      // Only the local column is matched, so the client's end, which has this port in its remote
      // column, does not count.
      if (local.size() < 5 || local.compare(local.size() - 5, 5, port_hex) != 0) continue;
      // In "00000000:00000001" the receive queue starts at index 9; this one has a connection
      // waiting, so the listener is not idle.
      if (state == "0A")
        listening_idle = queues.size() > 9 && queues.substr(9).find_first_not_of('0') == std::string::npos;
      if (state == "01") established = true;
    }
    // A connection is established before accept() takes it, so that row proves nothing without the
    // empty queue.
    return listening_idle && established;
  };
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!accepted()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

TestBrowser::TestBrowser(Mode mode, std::string ca_file) : mode_(mode), ca_file_(std::move(ca_file)) {}

// The threads are moved out and joined without the lock, because play() needs the mutex to finish;
// joining under it would deadlock.
TestBrowser::~TestBrowser() {
  std::vector<std::thread> threads;
  {
    std::lock_guard lock(mutex_);
    threads.swap(threads_);
  }
  for (auto& t : threads) t.join();
}

// Records the address in every mode, also when it then fails. The thread gets its own copy of
// `uri`, since the caller's string may be gone before it runs.
Status TestBrowser::open(const std::string& uri) {
  std::lock_guard lock(mutex_);
  opened_.push_back(uri);
  changed_.notify_all();
  if (mode_ == Mode::Fail) return fail("no browser here");
  if (mode_ == Mode::SignIn) threads_.emplace_back([this, uri] { play(uri); });
  return {};
}

void TestBrowser::play(std::string uri) {
  // The network work is done before taking the lock, so open() and the waiting methods are not
  // held up. An empty answer is stored too, which releases a waiter after a failed sign-in.
  std::string answer = follow(uri);
  std::lock_guard lock(mutex_);
  answers_.push_back(std::move(answer));
  changed_.notify_all();
}

std::string TestBrowser::follow(const std::string& uri) const {
  const std::string location = redirect_of(uri, ca_file_);
  std::string answer;
  const std::string prefix = "http://127.0.0.1:";
  if (location.rfind(prefix, 0) == 0) {
    const std::string rest = location.substr(prefix.size());
    const auto slash = rest.find('/');
    unsigned port = 0;
    std::from_chars(rest.data(), rest.data() + rest.size(), port);
    if (slash != std::string::npos && port != 0)
      answer = loopback_get(static_cast<std::uint16_t>(port), rest.substr(slash));
  }
  return answer;
}

std::vector<std::string> TestBrowser::opened() const {
  std::lock_guard lock(mutex_);
  return opened_;
}

std::optional<std::string> TestBrowser::wait_opened(std::size_t n, std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  if (!changed_.wait_for(lock, timeout, [&] { return opened_.size() >= n; })) return std::nullopt;
  return opened_[n - 1];
}

std::optional<std::string> TestBrowser::wait_callback_answer(std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  if (!changed_.wait_for(lock, timeout, [&] { return !answers_.empty(); })) return std::nullopt;
  return answers_.back();
}

}  // namespace fc::fakes
