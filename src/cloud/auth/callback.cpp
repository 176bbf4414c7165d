/*
 * Receives the browser's redirect on a loopback socket and answers it with a page. open() binds
 * the socket and learns its port; wait() then accepts one connection at a time, gathers its
 * request head and passes it to read_callback_head, which judges it without touching the socket. A
 * connection that settles nothing is closed and the loop goes on, under one overall deadline.
 * Accepting and reading both poll the cancel descriptor beside the socket, so a cancel interrupts
 * either.
 */
#include "cloud/auth/callback.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>
#include <vector>

#include "base/os_error.h"
#include "base/utf8.h"

namespace fc::cloud {

const std::string_view SUCCESS_PAGE_TEXT =
    "<p>You can close this tab and return to Feltcompass.</p>"
    "<p lang=\"vi\">B\u1ea1n c\u00f3 th\u1ec3 \u0111\u00f3ng tab n\u00e0y v\u00e0 quay l\u1ea1i Feltcompass.</p>";
const std::string_view FAILURE_PAGE_TEXT =
    "<p>Sign-in was not completed. Return to Feltcompass to try again.</p>"
    "<p lang=\"vi\">Ch\u01b0a \u0111\u0103ng nh\u1eadp \u0111\u01b0\u1ee3c. H\u00e3y quay l\u1ea1i Feltcompass "
    "\u0111\u1ec3 th\u1eed l\u1ea1i.</p>";

namespace {

using Clock = std::chrono::steady_clock;

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// "+" to a space, then percent escapes; a "%" not followed by two hex
// digits stays as it is. The bytes are then read as UTF-8, lossily.
std::string form_decode(std::string_view text) {
  std::string bytes;
  bytes.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '+') {
      bytes += ' ';
    } else if (c == '%' && i + 2 < text.size() && hex_value(text[i + 1]) >= 0 && hex_value(text[i + 2]) >= 0) {
      // "%2F" gives 2 * 16 + 15 = 47, the byte for "/".
      bytes += static_cast<char>(hex_value(text[i + 1]) * 16 + hex_value(text[i + 2]));
      i += 2;
    } else {
      bytes += c;
    }
  }
  // Converted only after all escapes are decoded, since one character may span several of them,
  // such as "%C3%A9".
  return utf8_lossy(bytes);
}

// The code point at `i` of well-formed UTF-8 text and its length.
std::pair<char32_t, std::size_t> decode_at(std::string_view s, std::size_t i) {
  // The lead byte alone sets the length and the following bytes are read without a bounds check,
  // so cut-off text would be read past its end. For example, C2 A0 gives (2 << 6) | 0x20 = 0xA0, a
  // no-break space.
  const auto b0 = static_cast<unsigned char>(s[i]);
  if (b0 < 0x80) return {b0, 1};
  if (b0 < 0xE0) return {static_cast<char32_t>(((b0 & 0x1F) << 6) | (s[i + 1] & 0x3F)), 2};
  if (b0 < 0xF0) {
    return {static_cast<char32_t>(((b0 & 0x0F) << 12) | ((s[i + 1] & 0x3F) << 6) | (s[i + 2] & 0x3F)), 3};
  }
  return {static_cast<char32_t>(((b0 & 0x07) << 18) | ((s[i + 1] & 0x3F) << 12) | ((s[i + 2] & 0x3F) << 6) |
                                (s[i + 3] & 0x3F)),
          4};
}

// Unicode White_Space.
bool is_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

// The words of well-formed UTF-8 text, split at runs of white space.
std::vector<std::string_view> split_words(std::string_view s) {
  std::vector<std::string_view> words;
  // npos means that no word is open; otherwise this is where the current word began.
  std::size_t start = std::string_view::npos;
  for (std::size_t i = 0; i < s.size();) {
    const auto [c, len] = decode_at(s, i);
    if (is_space(c)) {
      if (start != std::string_view::npos) words.push_back(s.substr(start, i - start));
      start = std::string_view::npos;
    } else if (start == std::string_view::npos) {
      start = i;
    }
    i += len;
  }
  // A word that runs to the end of the text has no space after it to close it.
  if (start != std::string_view::npos) words.push_back(s.substr(start));
  return words;
}

// Equal length and equal bytes, every byte looked at.
bool same_secret(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  unsigned char diff = 0;
  // No early exit, so the time taken does not tell how many leading bytes matched.
  for (std::size_t i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
  return diff == 0;
}

// Rounded up, so 0.4 ms left gives 1; rounding down would give 0 and make the callers spin until
// the deadline. A past deadline gives 0. Longer waits are cut to a minute, so a poll timeout alone
// does not prove that the deadline has passed and callers look at the clock again.
int poll_ms(Clock::time_point until) {
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - Clock::now()).count();
  return static_cast<int>(std::clamp<long long>(left, 0, 60'000));
}

// Dropped lets wait() go on to the next connection; the other three end it.
enum class ConnEnd { Decided, Dropped, Cancelled, TimedOut };

// Writes `bytes` until done, the peer fails, or `until`.
void write_answer(int fd, std::string_view bytes, Clock::time_point until) {
  while (!bytes.empty()) {
    // MSG_NOSIGNAL makes a closed tab an ordinary send error; otherwise SIGPIPE would by default
    // end the process.
    const ssize_t n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (n > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      // The time is checked only when the socket takes no more bytes, so a short page still goes
      // out at the deadline.
      if (Clock::now() >= until) return;
      pollfd p{fd, POLLOUT, 0};
      if (::poll(&p, 1, poll_ms(until)) < 0 && errno != EINTR) return;
      continue;
    }
    return;
  }
}

// Ends our side of a connection: what the peer already sent is read away
// first, so the close does not turn into a reset that hides the answer.
void finish_connection(int fd, bool answered) {
  // Closes only the sending side: the peer sees the end of the answer while its remaining bytes
  // can still be read.
  if (answered) ::shutdown(fd, SHUT_WR);
  char sink[1024];
  // At most 16 reads of 1024 bytes, none of them waiting, so a peer that keeps sending cannot hold
  // up the listener.
  for (int i = 0; i < 16; ++i) {
    const ssize_t n = ::recv(fd, sink, sizeof sink, MSG_DONTWAIT);
    if (n <= 0) break;
  }
  ::close(fd);
}

}  // namespace

std::optional<std::string> query_param(std::string_view query, std::string_view name) {
  // A fragment is no part of a query.
  query = query.substr(0, query.find('#'));
  while (!query.empty()) {
    const std::size_t amp = query.find('&');
    const std::string_view piece = query.substr(0, amp);
    // After the last pair the query becomes empty, which ends the loop.
    query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
    if (piece.empty()) continue;
    const std::size_t eq = piece.find('=');
    const std::string key = form_decode(piece.substr(0, eq));
    if (key != name) continue;
    // The first match wins, so "code=a&code=b" gives "a". A bare "code" counts as present with an
    // empty value, just like "code=".
    return eq == std::string_view::npos ? std::string() : form_decode(piece.substr(eq + 1));
  }
  return std::nullopt;
}

std::string write_http_response(std::string_view status, std::string_view inner) {
  std::string body =
      "<!doctype html><html><head><meta charset=\"utf-8\"><title>Feltcompass</title><style>body{font:16px "
      "-apple-system,Segoe UI,sans-serif;margin:15vh auto;max-width:28rem;text-align:center;color:#222}</style>"
      "</head><body>";
  body.append(inner);
  body.append("</body></html>");
  std::string out = "HTTP/1.1 ";
  out.append(status);
  out.append(
      "\r\nContent-Type: text/html; charset=utf-8\r\nCache-Control: no-store\r\nReferrer-Policy: "
      "no-referrer\r\nConnection: close\r\nContent-Length: ");
  // Counted in bytes once the body is complete, as the header requires; the Vietnamese text has
  // fewer characters than bytes.
  out.append(std::to_string(body.size()));
  out.append("\r\n\r\n");
  out.append(body);
  return out;
}

bool is_loopback_peer(const sockaddr_storage& peer) {
  if (peer.ss_family == AF_INET) {
    const auto& v4 = reinterpret_cast<const sockaddr_in&>(peer);
    return (ntohl(v4.sin_addr.s_addr) >> 24) == 127;
  }
  if (peer.ss_family == AF_INET6) {
    const auto& v6 = reinterpret_cast<const sockaddr_in6&>(peer);
    return IN6_IS_ADDR_LOOPBACK(&v6.sin6_addr);
  }
  return false;
}

// The checks go from the request line to the path, the state and then the code, so a code is taken
// only from a request that carries the expected state. Each early return leaves `code` empty.
CallbackOutcome read_callback_head(std::string_view head, std::string_view state) {
  CallbackOutcome out;
  const std::string text = utf8_lossy(head);
  std::string_view line = text;
  if (const auto lf = line.find('\n'); lf != std::string_view::npos) {
    line = line.substr(0, lf);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  }
  const auto words = split_words(line);
  if (words.size() < 2 || words[0] != "GET") return out;  // closed without an answer

  const std::string_view target = words[1];
  const std::size_t q = target.find('?');
  const std::string_view path = target.substr(0, q);
  const std::string_view query = q == std::string_view::npos ? std::string_view() : target.substr(q + 1);
  if (path != "/cb") {
    // The kind stays KeepWaiting, so a browser's extra request, such as one for an icon, gets its
    // 404 without ending the sign-in.
    out.answer = write_http_response("404 Not Found", "");
    return out;
  }

  // A missing state reads as empty and therefore fails against any non-empty expected state.
  const std::string got_state = query_param(query, "state").value_or(std::string());
  if (!same_secret(got_state, state)) {
    out.kind = CallbackOutcome::Kind::StateMismatch;
    out.answer = write_http_response("200 OK", FAILURE_PAGE_TEXT);
    return out;
  }
  auto code = query_param(query, "code");
  // The size is that of the decoded value, so 512 bytes pass and 513 do not. A redirect that
  // reports an error instead of a code also ends here.
  if (!code || code->empty() || code->size() > CODE_MAX) {
    out.kind = CallbackOutcome::Kind::NoUsableCode;
    out.answer = write_http_response("200 OK", FAILURE_PAGE_TEXT);
    return out;
  }
  out.kind = CallbackOutcome::Kind::Code;
  out.code = std::move(*code);
  out.answer = write_http_response("200 OK", SUCCESS_PAGE_TEXT);
  return out;
}

Result<CallbackListener> CallbackListener::open() {
  // Non-blocking because a connection announced by poll may be gone before accept4, which would
  // then block where neither cancel nor deadline could reach it.
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return fail(os_error_text(errno));
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the system choose; getsockname below writes the chosen port back into `addr`.
  addr.sin_port = 0;
  socklen_t len = sizeof addr;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, 16) != 0 ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0 || ntohs(addr.sin_port) == 0) {
    // Saved first, because close may overwrite errno.
    const int err = errno;
    ::close(fd);
    return fail(os_error_text(err));
  }
  return CallbackListener(fd, ntohs(addr.sin_port));
}

void CallbackListener::close() { fd_.reset(); }

CallbackWait CallbackListener::wait(const SignInCancel& cancel, Clock::time_point deadline,
                                    std::chrono::milliseconds read_limit, std::string_view state) {
  using End = CallbackWait::End;
  auto ended = [](End end, std::string code = {}) { return CallbackWait{end, std::move(code)}; };

  // One connection, read and answered completely.
  auto handle = [&](int conn, CallbackOutcome& outcome) -> ConnEnd {
    // The earlier limit applies: with 3 s left overall, a 10 s read limit shrinks to 3 s.
    const auto conn_deadline = std::min(deadline, Clock::now() + read_limit);
    std::string head;
    for (;;) {
      // A full head ends with a blank line. The size limit is tested before each read, so the head
      // can reach 8191 + 1024 = 9215 bytes.
      if (head.find("\r\n\r\n") != std::string::npos || head.size() >= CALLBACK_HEAD_MAX) break;
      pollfd fds[2] = {{conn, POLLIN, 0}, {cancel.fd(), POLLIN, 0}};
      const int ready = ::poll(fds, 2, poll_ms(conn_deadline));
      if (ready < 0 && errno != EINTR) return ConnEnd::Dropped;
      // An interrupted poll also comes through here; its revents are still zero, so only the flag
      // can report a cancel then.
      if (cancel.cancelled() || fds[1].revents != 0) return ConnEnd::Cancelled;
      if (ready <= 0) {
        if (Clock::now() < conn_deadline) continue;
        // The overall deadline ends the whole wait, while a connection's own limit costs only that
        // connection.
        return Clock::now() >= deadline ? ConnEnd::TimedOut : ConnEnd::Dropped;
      }
      char chunk[CALLBACK_READ_CHUNK];
      const ssize_t n = ::recv(conn, chunk, sizeof chunk, 0);
      if (n < 0) {
        if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK) continue;
        return ConnEnd::Dropped;
      }
      if (n == 0) break;  // the peer ended its side: what came is the head
      head.append(chunk, static_cast<std::size_t>(n));
    }
    outcome = read_callback_head(head, state);
    if (!outcome.answer.empty()) write_answer(conn, outcome.answer, conn_deadline);
    // A 404 counts as Dropped too, although it was answered.
    return outcome.kind == CallbackOutcome::Kind::KeepWaiting ? ConnEnd::Dropped : ConnEnd::Decided;
  };

  for (;;) {
    // Every `continue` below returns here, so a stream of stray connections cannot put off a
    // cancel or the deadline.
    if (cancel.cancelled()) return ended(End::Cancelled);
    if (Clock::now() >= deadline) return ended(End::TimedOut);
    pollfd fds[2] = {{fd_.get(), POLLIN, 0}, {cancel.fd(), POLLIN, 0}};
    const int ready = ::poll(fds, 2, poll_ms(deadline));
    if (ready < 0) {
      if (errno == EINTR) continue;
      return ended(End::Failed);
    }
    if (fds[1].revents != 0) return ended(End::Cancelled);
    if (ready == 0) continue;
    if ((fds[0].revents & (POLLERR | POLLNVAL)) != 0) return ended(End::Failed);

    sockaddr_storage peer{};
    socklen_t peer_len = sizeof peer;
    const int conn = ::accept4(fd_.get(), reinterpret_cast<sockaddr*>(&peer), &peer_len, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (conn < 0) {
      switch (errno) {
        case EINTR:
        case EAGAIN:
#if EAGAIN != EWOULDBLOCK
        case EWOULDBLOCK:
#endif
        case ECONNABORTED:
        case EPROTO: continue;  // the peer went away before it was taken
        default: return ended(End::Failed);
      }
    }
    if (!is_loopback_peer(peer)) {
      finish_connection(conn, false);
      continue;
    }
    CallbackOutcome outcome;
    const ConnEnd end = handle(conn, outcome);
    // handle leaves the connection open on every path, so this single call must come before the
    // switch, which may return.
    finish_connection(conn, !outcome.answer.empty());
    switch (end) {
      case ConnEnd::Dropped: continue;
      case ConnEnd::Cancelled: return ended(End::Cancelled);
      case ConnEnd::TimedOut: return ended(End::TimedOut);
      case ConnEnd::Decided: break;
    }
    switch (outcome.kind) {
      case CallbackOutcome::Kind::Code: return ended(End::Code, std::move(outcome.code));
      case CallbackOutcome::Kind::StateMismatch: return ended(End::StateMismatch);
      case CallbackOutcome::Kind::NoUsableCode: return ended(End::NoUsableCode);
      case CallbackOutcome::Kind::KeepWaiting: continue;
    }
  }
}

}  // namespace fc::cloud
