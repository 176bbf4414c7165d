/*
 * Checks the browser sign-in, first its pieces and then the whole command. The pieces are the
 * random tokens and challenge, the query parser, the answer pages, the peer check and the reading
 * of a callback's head. The whole command sends a preflight to the service, opens the browser with
 * a port and a state, waits on a loopback listener for the callback, and exchanges the code for
 * tokens. Tests that act during the wait run the command on a second thread with start_sign_in,
 * use opened_start to learn port and state, and collect the answer with finish.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <future>
#include <set>

#include "cloud/auth/callback.h"
#include "cloud/auth/pkce.h"
#include "cloud/auth/sign_in.h"
#include "cloud_rig.h"

namespace fc::cloud {
namespace {

using namespace testing;
using fakes::Reply;
using fakes::TestBrowser;
using Kind = CallbackOutcome::Kind;

// As long as a real state: 43 characters.
const std::string kState(43, 's');

// These expected pages come from write_http_response itself, so comparing with them shows which
// page was sent. The bytes of the format are checked in AnswerPages.
std::string success_page() { return write_http_response("200 OK", SUCCESS_PAGE_TEXT); }
std::string failure_page() { return write_http_response("200 OK", FAILURE_PAGE_TEXT); }
std::string not_found_page() { return write_http_response("404 Not Found", ""); }

// A sign-in running on its own thread.
std::future<CommandAnswer> start_sign_in(CloudRig& rig, const char* installation = kInstallation) {
  // The async policy is needed, because a deferred call would not start until get and opened_start
  // would wait in vain. The rig is captured by reference and must outlive the thread; tests
  // declare the future after the rig, and its destructor waits for the thread.
  return std::async(std::launch::async,
                    [&rig, installation] { return rig.run("cloud_sign_in", id_args(installation)); });
}

CommandAnswer finish(std::future<CommandAnswer>& pending) {
  // Longer than any limit of the rig, so a sign-in that goes wrong ends by
  // its own limit first.
  if (pending.wait_for(120s) != std::future_status::ready) {
    // The failure is only recorded here; the caller's future still waits for the thread when it is
    // destroyed.
    ADD_FAILURE() << "the sign-in did not end";
    return {};
  }
  return pending.get();
}

// The start address the browser was asked to open (the n-th).
fakes::StartAddress opened_start(CloudRig& rig, std::size_t n = 1) {
  // Blocks until the browser has been asked n times, counted from 1, so on success the command has
  // passed its preflight.
  auto url = rig.browser->wait_opened(n);
  EXPECT_TRUE(url.has_value());
  auto start = fakes::parse_start_address(url.value_or(""));
  EXPECT_TRUE(start.has_value());
  // A fatal ASSERT cannot be used in a function that returns a value, so a missing address is
  // recorded as a failure and an empty one is returned.
  return start.value_or(fakes::StartAddress{});
}

TEST(SignInPieces, ProofKeyStateAndChallenge) {
  auto is_url_safe = [](const std::string& s) {
    return std::all_of(s.begin(), s.end(),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_'; });
  };
  // Unpadded base64url takes 4 characters for 3 bytes, rounded up: 86 characters stand for 64
  // random bytes and 43 for 32.
  auto verifier = random_token(VERIFIER_BYTES);
  auto state = random_token(STATE_BYTES);
  ASSERT_TRUE(verifier && state);
  EXPECT_EQ(verifier->size(), 86u);
  EXPECT_EQ(state->size(), 43u);
  EXPECT_TRUE(is_url_safe(*verifier) && is_url_safe(*state));
  EXPECT_NE(random_token(STATE_BYTES).value(), *state);
  // SHA-256("abc") = ba7816bf 8f01cfea ... 61f20015 ad.
  EXPECT_EQ(pkce_challenge("abc"), "ungWv48Bz-pBQUDeXa4iI7ADYaOWF3qctBD_YfIAFa0");
  // In groups of six the bits are 111110 111111 111100 000001, that is 62, 63, 60 and 1, which
  // gives "-_8B". The first two are the digits that differ from plain base64, and the lengths one
  // to three cover each possible remainder, with no "=" added.
  const std::uint8_t bytes[] = {0xFB, 0xFF, 0x01};
  EXPECT_EQ(base64url(std::span(bytes, 1)), "-w");
  EXPECT_EQ(base64url(std::span(bytes, 2)), "-_8");
  EXPECT_EQ(base64url(bytes), "-_8B");
}

TEST(SignInPieces, QueryParam) {
  struct Case {
    const char* query;
    const char* name;
    // An empty string means the name is there without a value; nullopt means it is absent.
    std::optional<std::string> value;
  };
  // The first of two equal names wins, and names are decoded before they are compared, case
  // included. A plus becomes a space, but %2B stays a plus. Broken escapes are kept as they stand,
  // a byte that is not UTF-8 becomes U+FFFD, and a "#" ends the query, so the state behind it is
  // not found.
  const Case cases[] = {
      {"state=a&code=b", "code", "b"},
      {"state=1&state=2", "state", "1"},
      {"code=a+b", "code", "a b"},
      {"code=a%2Bb", "code", "a+b"},
      {"&&code=x&", "code", "x"},
      {"code", "code", ""},
      {"code=", "code", ""},
      {"co%64e=x", "code", "x"},
      {"code=a=b", "code", "a=b"},
      {"code=%zz%4", "code", "%zz%4"},
      {"code=%FF", "code", "\xEF\xBF\xBD"},
      {"code=a#b&state=c", "state", std::nullopt},
      {"Code=x", "code", std::nullopt},
      {"", "code", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(query_param(c.query, c.name), c.value) << c.query;
}

TEST(SignInPieces, AnswerPages) {
  EXPECT_EQ(SUCCESS_PAGE_TEXT.size(), 132u);
  EXPECT_EQ(FAILURE_PAGE_TEXT.size(), 162u);
  // The page around an empty text. A text adds exactly its own length, which is why the success
  // page below is expected to be 132 bytes longer.
  const std::string body =
      "<!doctype html><html><head><meta charset=\"utf-8\"><title>Feltcompass</title><style>body{font:16px "
      "-apple-system,Segoe UI,sans-serif;margin:15vh auto;max-width:28rem;text-align:center;color:#222}</style>"
      "</head><body></body></html>";
  EXPECT_EQ(not_found_page(),
            "HTTP/1.1 404 Not Found\r\nContent-Type: text/html; charset=utf-8\r\nCache-Control: no-store\r\n"
            "Referrer-Policy: no-referrer\r\nConnection: close\r\nContent-Length: " +
                std::to_string(body.size()) + "\r\n\r\n" + body);
  const std::string ok = success_page();
  // A search backwards from position 0 can only match at the start, so this is a prefix test.
  EXPECT_EQ(ok.rfind("HTTP/1.1 200 OK\r\n", 0), 0u);
  EXPECT_NE(ok.find("Content-Length: " + std::to_string(body.size() + 132) + "\r\n\r\n"), std::string::npos);
}

TEST(SignInPieces, LoopbackPeers) {
  // The storage is zeroed first, so the fields not set here have a defined value.
  auto v4 = [](const char* text) {
    sockaddr_storage s{};
    auto& a = reinterpret_cast<sockaddr_in&>(s);
    a.sin_family = AF_INET;
    inet_pton(AF_INET, text, &a.sin_addr);
    return s;
  };
  auto v6 = [](const char* text) {
    sockaddr_storage s{};
    auto& a = reinterpret_cast<sockaddr_in6&>(s);
    a.sin6_family = AF_INET6;
    inet_pton(AF_INET6, text, &a.sin6_addr);
    return s;
  };
  // For IPv4 the whole 127 block counts as loopback, for IPv6 only ::1.
  for (const auto& peer : {v4("127.0.0.1"), v4("127.255.3.9"), v6("::1")}) EXPECT_TRUE(is_loopback_peer(peer));
  for (const auto& peer :
       {v4("10.0.0.1"), v4("128.0.0.1"), v4("0.0.0.0"), v6("::ffff:127.0.0.1"), v6("fe80::1"), v6("::")}) {
    EXPECT_FALSE(is_loopback_peer(peer));
  }
}

TEST(SignInPieces, CallbackHeads) {
  const std::string s = kState;
  // Same length as the real state with a single character changed in the middle, so neither a
  // length check nor a comparison of the beginning would notice it.
  std::string wrong = s;
  wrong[20] = 't';
  struct Case {
    std::string head;
    Kind kind;
    // Empty means that the connection is closed without an answer.
    std::string answer;
    std::string code;
  };
  // Method and path decide whether a request counts: another path gets the 404 page and another
  // method gets no answer, and both keep the wait going even with a correct state and code. A code
  // may have up to 512 characters; 513 are refused like an empty or missing code. Only the first
  // line matters, so a missing HTTP version or a head without an end does no harm.
  const Case cases[] = {
      {"GET /cb?state=" + s + "&code=abc HTTP/1.1\r\nHost: x\r\n\r\n", Kind::Code, success_page(), "abc"},
      {"GET\t/cb?code=a+b%2B&state=" + s + "\r\n\r\n", Kind::Code, success_page(), "a b+"},
      {"GET /cb?state=" + s + "&code=" + std::string(512, 'c') + " HTTP/1.1\r\n\r\n", Kind::Code, success_page(),
       std::string(512, 'c')},
      {"GET /cb?state=" + s + "&code=" + std::string(513, 'c') + " HTTP/1.1\r\n\r\n", Kind::NoUsableCode,
       failure_page(), ""},
      {"GET /cb?state=" + s + "&code= HTTP/1.1\r\n\r\n", Kind::NoUsableCode, failure_page(), ""},
      {"GET /cb?state=" + s + " HTTP/1.1\r\n\r\n", Kind::NoUsableCode, failure_page(), ""},
      {"GET /cb?state=" + wrong + "&code=abc HTTP/1.1\r\n\r\n", Kind::StateMismatch, failure_page(), ""},
      {"GET /cb?state=" + s + "x&code=abc HTTP/1.1\r\n\r\n", Kind::StateMismatch, failure_page(), ""},
      {"GET /cb?code=abc HTTP/1.1\r\n\r\n", Kind::StateMismatch, failure_page(), ""},
      {"GET /cb?state=" + s + "&state=x&code=abc HTTP/1.1\r\n\r\n", Kind::Code, success_page(), "abc"},
      {"GET /favicon.ico HTTP/1.1\r\n\r\n", Kind::KeepWaiting, not_found_page(), ""},
      {"GET /cb/?state=" + s + "&code=abc HTTP/1.1\r\n\r\n", Kind::KeepWaiting, not_found_page(), ""},
      {"GET /CB?state=" + s + "&code=abc HTTP/1.1\r\n\r\n", Kind::KeepWaiting, not_found_page(), ""},
      {"POST /cb?state=" + s + "&code=abc HTTP/1.1\r\n\r\n", Kind::KeepWaiting, "", ""},
      {"get /cb?state=" + s + "&code=abc HTTP/1.1\r\n\r\n", Kind::KeepWaiting, "", ""},
      {"GET\r\n\r\n", Kind::KeepWaiting, "", ""},
      {"", Kind::KeepWaiting, "", ""},
      {"GET /cb?state=" + s + "&code=abc HTTP/1.1\r\nX: " + std::string(9000, 'x'), Kind::Code, success_page(), "abc"},
  };
  // Some heads exceed 9000 characters, so messages show only the first 80.
  for (const auto& c : cases) {
    const auto out = read_callback_head(c.head, s);
    EXPECT_EQ(out.kind, c.kind) << c.head.substr(0, 80);
    EXPECT_EQ(out.answer, c.answer) << c.head.substr(0, 80);
    EXPECT_EQ(out.code, c.code) << c.head.substr(0, 80);
  }
}

TEST(SignInTest, BrowserRoundTrip) {
  CloudRig::Options options;
  // In this mode the browser follows the address by itself, so the command can run on the test's
  // own thread.
  options.browser = TestBrowser::Mode::SignIn;
  CloudRig rig(options);
  auto answer = rig.run("cloud_sign_in", id_args());
  ASSERT_TRUE(answer.ok) << answer.value;
  EXPECT_EQ(answer.value, (nlohmann::json{{"email", "ada@example.com"}, {"keychain_ok", true}, {"user_id", "user-7"}}));
  EXPECT_EQ(rig.browser->wait_callback_answer(), success_page());

  // The start address, and the preflight before it.
  const auto start = opened_start(rig);
  EXPECT_EQ(start.path, rig.service.base_url() + "/v1/auth/start");
  EXPECT_EQ(start.names, (std::vector<std::string>{"port", "state", "challenge", "installation_id"}));
  EXPECT_EQ(start.state.size(), 43u);
  EXPECT_EQ(start.installation_id, kInstallation);
  const auto starts = rig.service.requests_to("/v1/auth/start");
  // The preflight comes first and has no query; the second request is the browser's, with the
  // parameters checked above.
  ASSERT_EQ(starts.size(), 2u);
  EXPECT_EQ(starts[0].query, "");
  EXPECT_FALSE(starts[0].has_header("Authorization"));

  // The exchange: the code as the browser brought it, the verifier behind
  // the challenge.
  const auto token = rig.service.requests_to("/v1/auth/token").at(0);
  const auto body = nlohmann::json::parse(token.body);
  EXPECT_EQ(token.body, body.dump());  // compact, members in order
  // Characters with a meaning in queries show that the code is decoded exactly once on its way
  // from the callback to the exchange.
  EXPECT_EQ(body["code"], "code-1+/=");
  EXPECT_EQ(body["installation_id"], kInstallation);
  EXPECT_EQ(body["verifier"].get<std::string>().size(), 86u);
  // Hashing the verifier must give the challenge sent at the start, which ties the exchange to
  // this sign-in.
  EXPECT_EQ(fakes::s256(body["verifier"]), start.challenge);
  EXPECT_FALSE(token.has_header("Authorization"));

  // Stored, and the access token is used without a refresh.
  const auto stored = rig.keychain->get(KEYCHAIN_SERVICE, kInstallation);
  ASSERT_TRUE(stored);
  EXPECT_TRUE(rig.account.refresh_token_valid(*stored));
  EXPECT_EQ(rig.run("cloud_status", id_args()).value["email"], "ada@example.com");
  EXPECT_TRUE(rig.run("cloud_me", id_args()).ok);
  // The exchange already brought an access token, so the command above needed no refresh.
  EXPECT_EQ(rig.account.refresh_exchanges(), 0);
  // The listener is gone.
  EXPECT_EQ(fakes::loopback_get(start.port, "/cb"), "");
}

TEST(SignInTest, CallbacksThatEndTheSignIn) {
  struct Case {
    const char* name;
    // A function, because the state is random and known only once the browser has been asked to
    // open the address.
    std::function<std::string(const std::string& state)> target;
    const char* code;
  };
  const Case cases[] = {
      {"one wrong character",
       [](std::string st) {
         // Picks a letter that surely differs from the first one, so the state keeps its length
         // and alphabet but is wrong.
         st[0] = st[0] == 'A' ? 'B' : 'A';
         return "/cb?code=x&state=" + st;
       },
       "STATE_MISMATCH"},
      {"no state", [](const std::string&) { return std::string("/cb?code=x"); }, "STATE_MISMATCH"},
      {"empty code", [](const std::string& st) { return "/cb?code=&state=" + st; }, "CANCELLED"},
      {"no code", [](const std::string& st) { return "/cb?state=" + st; }, "CANCELLED"},
      {"long code", [](const std::string& st) { return "/cb?state=" + st + "&code=" + std::string(513, 'c'); },
       "CANCELLED"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CloudRig rig;
    auto pending = start_sign_in(rig);
    const auto start = opened_start(rig);
    // The browser sees the same failure page in all cases; only the command's answer tells a wrong
    // state from an unusable code.
    EXPECT_EQ(fakes::loopback_get(start.port, c.target(start.state)), failure_page());
    EXPECT_EQ(finish(pending).value, error_json(c.code, false));
    // No code reaches the service when the callback is refused.
    EXPECT_EQ(rig.account.token_exchanges(), 0);
    EXPECT_FALSE(rig.run("cloud_status", id_args()).value["signed_in"]);
  }
}

TEST(SignInTest, OtherRequestsDoNotEndTheWait) {
  CloudRig rig;
  auto pending = start_sign_in(rig);
  const auto start = opened_start(rig);
  EXPECT_EQ(fakes::loopback_get(start.port, "/favicon.ico"), not_found_page());
  EXPECT_EQ(fakes::loopback_get(start.port, "/cb/?state=" + start.state + "&code=x"), not_found_page());
  const std::string post = "POST /cb?state=" + start.state + "&code=x HTTP/1.1\r\nContent-Length: 0\r\n\r\n";
  EXPECT_EQ(fakes::loopback_exchange(start.port, post), "");  // closed unanswered
  // A look without waiting: the command is still running. The real callback that follows proves
  // that the listener still accepts one.
  EXPECT_EQ(pending.wait_for(0s), std::future_status::timeout);
  EXPECT_EQ(rig.browser->follow(*rig.browser->wait_opened(1)), success_page());
  EXPECT_TRUE(finish(pending).ok);
}

TEST(SignInTest, AConnectionThatSendsTooLittleIsClosedAfterTheReadLimit) {
  CloudRig::Options options;
  // Only the limit for reading one connection is short, so the sign-in's own wait does not end
  // first.
  options.timeouts.callback_read = 300ms;
  CloudRig rig(options);
  auto pending = start_sign_in(rig);
  const auto start = opened_start(rig);
  const auto started = std::chrono::steady_clock::now();
  EXPECT_EQ(fakes::loopback_exchange(start.port, "GET /cb?sta"), "");  // closed unanswered
  EXPECT_LT(std::chrono::steady_clock::now() - started, 30s);          // by the read limit, not by the client giving up
  // The wait went on: only the cancel ends it.
  rig.run("cloud_sign_in_cancel");
  // The answer is CANCELLED and not TIMEOUT, so the expired read did not end the sign-in.
  EXPECT_EQ(finish(pending).value, error_json("CANCELLED", false));
}

// The head has more than 9000 characters and no blank line at its end. An answer that waited for
// the whole head would come only after the read limit, if at all.
TEST(SignInTest, HugeHeadIsAnsweredFromItsFirstLineBeforeTheExchange) {
  CloudRig rig;
  auto pending = start_sign_in(rig);
  const auto start = opened_start(rig);
  // The code is unknown to the service: the page says success, the exchange
  // then fails and nothing is stored.
  const std::string head = "GET /cb?state=" + start.state + "&code=forged HTTP/1.1\r\nX: " + std::string(9000, 'x');
  EXPECT_EQ(fakes::loopback_exchange(start.port, head), success_page());
  EXPECT_EQ(finish(pending).value, error_json("INVALID_GRANT", false, 400));
  EXPECT_FALSE(rig.keychain->get(KEYCHAIN_SERVICE, kInstallation));
}

TEST(SignInTest, TokenExchangeFailures) {
  struct Case {
    Reply reply;
    nlohmann::json error;
  };
  // An answer that is not JSON becomes BAD_RESPONSE but keeps its status, here 401. The third has
  // status 200 but lacks the refresh token and the user.
  const Case cases[] = {
      {Reply::error(401, "INVALID_CODE"), error_json("INVALID_CODE", false, 401)},
      {Reply::raw(401, "nope", "text/plain"), error_json("BAD_RESPONSE", false, 401)},
      {Reply::data({{"access_token", "a"}}), error_json("BAD_RESPONSE", false, 200)},
  };
  for (const auto& c : cases) {
    CloudRig::Options options;
    options.browser = TestBrowser::Mode::SignIn;
    CloudRig rig(options);
    rig.service.script("POST", "/v1/auth/token", c.reply);
    EXPECT_EQ(rig.run("cloud_sign_in", id_args()).value, c.error);
    // The browser is told of success even here, because its page is sent before the exchange is
    // made.
    EXPECT_EQ(rig.browser->wait_callback_answer(), success_page());
    EXPECT_FALSE(rig.run("cloud_status", id_args()).value["signed_in"]);
  }
}

TEST(SignInTest, CancelEndsTheWaitAtOnce) {
  CloudRig::Options options;
  // Both limits are long, so the quick ends below can only come from the cancel.
  options.timeouts.sign_in_wait = 60s;
  options.timeouts.callback_read = 60s;
  CloudRig rig(options);
  // With nothing waiting, a cancel answers null and changes nothing.
  EXPECT_EQ(rig.run("cloud_sign_in_cancel").value, nullptr);

  auto waiting = start_sign_in(rig);
  const auto first = opened_start(rig);
  EXPECT_EQ(rig.run("cloud_sign_in_cancel").value, nullptr);
  EXPECT_EQ(finish(waiting).value, error_json("CANCELLED", false));
  EXPECT_EQ(fakes::loopback_get(first.port, "/cb"), "");  // the listener closed

  // Also while a connection is being read.
  auto reading = start_sign_in(rig);
  // The same browser has now been asked twice, so the second address belongs to this sign-in.
  const auto second = opened_start(rig, 2);
  std::promise<std::string> seen;
  // The client waits 120 s, longer than the read limit, so it does not close the connection first.
  std::thread slow([&] { seen.set_value(fakes::loopback_exchange(second.port, "GET /cb?state=", 120s)); });
  // Without this the cancel could come before the connection is accepted and would only repeat the
  // test of the idle wait.
  EXPECT_TRUE(fakes::wait_accepted(second.port));  // the listener is inside the connection now
  EXPECT_EQ(rig.run("cloud_sign_in_cancel").value, nullptr);
  EXPECT_EQ(finish(reading).value, error_json("CANCELLED", false));
  slow.join();
  EXPECT_EQ(seen.get_future().get(), "");
}

TEST(SignInTest, NewerSignInSupersedesTheWaitingOne) {
  CloudRig rig;
  auto first = start_sign_in(rig);
  // Waits until the first sign-in has opened the browser, so that the second is certainly the
  // newer one.
  const auto one = opened_start(rig, 1);
  auto second = start_sign_in(rig);
  EXPECT_EQ(finish(first).value, error_json("CANCELLED", false));
  const auto two = opened_start(rig, 2);
  EXPECT_NE(one.state, two.state);
  EXPECT_EQ(rig.browser->follow(*rig.browser->wait_opened(2)), success_page());
  EXPECT_TRUE(finish(second).ok);
}

TEST(SignInTest, CancelDuringThePreflightDoesNotStopIt) {
  CloudRig::Options options;
  options.browser = TestBrowser::Mode::SignIn;
  CloudRig rig(options);
  Reply held = Reply::raw(200, "", "text/html");
  // Copies of the reply share this gate through the pointer, so opening it here releases the
  // answer in the service too.
  held.gate = std::make_shared<fakes::AnswerGate>();
  rig.service.script("GET", "/v1/auth/start", held);
  auto pending = start_sign_in(rig);
  ASSERT_TRUE(held.gate->wait_arrived());  // the preflight is under way
  // The wait has not begun, so there is nothing to cancel, and the request is not remembered for
  // later.
  rig.run("cloud_sign_in_cancel");
  held.gate->open();
  EXPECT_TRUE(finish(pending).ok);
}

TEST(SignInTest, FailuresBeforeTheWait) {
  {  // service unreachable: no browser
    CloudRig rig;
    // The socket is bound but never listens: the port stays reserved while connections to it are
    // refused.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    // The rig has a reachable service of its own, so a separate Cloud is built for the unreachable
    // address. It shares only the rig's browser, to show that nothing was opened.
    CloudTestSettings settings;
    settings.base_url = "https://127.0.0.1:" + std::to_string(ntohs(addr.sin_port));
    settings.ca_file = fakes::FakeCloud::ca_file();
    settings.timeouts = generous_timeouts();
    settings.services.browser = rig.browser;
    auto offline = Cloud::create_for_test(settings);
    ASSERT_TRUE(offline);
    EXPECT_EQ(sign_in(*offline.value(), kInstallation).error().to_json(), error_json("OFFLINE", true));
    ::close(fd);
    EXPECT_TRUE(rig.browser->opened().empty());
  }
  {  // preflight too slow: the service never answers it
    CloudRig::Options options;
    options.timeouts.preflight = 100ms;
    CloudRig rig(options);
    Reply never = Reply::raw(200, "", "text/html");
    // This gate is never opened, so only the preflight limit of 100 ms can end the command.
    never.gate = std::make_shared<fakes::AnswerGate>();
    rig.service.script("GET", "/v1/auth/start", never);
    EXPECT_EQ(rig.run("cloud_sign_in", id_args()).value, error_json("TIMEOUT", true));
    EXPECT_TRUE(rig.browser->opened().empty());
  }
  {  // an error status is still a reachable service
    CloudRig rig;
    rig.service.script("GET", "/v1/auth/start", Reply::error(503, "DOWN"));
    // With no sign-in waiting this has no effect on the one started next, which still opens the
    // browser.
    rig.run("cloud_sign_in_cancel");
    auto pending = start_sign_in(rig);
    opened_start(rig);
    rig.run("cloud_sign_in_cancel");
    EXPECT_EQ(finish(pending).value, error_json("CANCELLED", false));
  }
  {  // no browser; invalid installation
    CloudRig::Options options;
    options.browser = TestBrowser::Mode::Fail;
    CloudRig rig(options);
    EXPECT_EQ(rig.run("cloud_sign_in", id_args()).value, error_json("BROWSER_FAILED", false));
    EXPECT_EQ(rig.run("cloud_sign_in", id_args("not-an-id")).value, error_json("BAD_INSTALLATION", false));
    // The failed attempt is recorded as well. The invalid id is refused before the browser is
    // asked, so the count stays at one.
    EXPECT_EQ(rig.browser->opened().size(), 1u);
  }
}

TEST(SignInTest, NoCallbackInTime) {
  // The browser is opened (the preflight has its generous limit), then no
  // callback ever comes.
  CloudRig::Options options;
  options.timeouts.sign_in_wait = 150ms;
  CloudRig rig(options);
  EXPECT_EQ(rig.run("cloud_sign_in", id_args()).value, error_json("TIMEOUT", true));
  // The opened browser tells this TIMEOUT from that of a slow preflight, which opens none.
  EXPECT_EQ(rig.browser->opened().size(), 1u);
}

TEST(SignInTest, InstallationChangedDuringTheWaitStoresNothing) {
  CloudRig rig;
  auto pending = start_sign_in(rig);
  // Called only for its waiting: the installation must change after the browser was opened.
  opened_start(rig);
  // The status query switches the session to the other id while the sign-in for the first is still
  // waiting.
  ASSERT_TRUE(rig.run("cloud_status", id_args(kOtherInstallation)).ok);
  // The state still matches, so the browser gets the success page although the command ends as
  // CANCELLED.
  EXPECT_EQ(rig.browser->follow(*rig.browser->wait_opened(1)), success_page());
  EXPECT_EQ(finish(pending).value, error_json("CANCELLED", false));
  // The tokens must not end up under either id: the first is no longer current, and the other did
  // not ask for a sign-in.
  EXPECT_FALSE(rig.keychain->get(KEYCHAIN_SERVICE, kInstallation));
  EXPECT_FALSE(rig.keychain->get(KEYCHAIN_SERVICE, kOtherInstallation));
  EXPECT_FALSE(rig.run("cloud_status", id_args(kOtherInstallation)).value["signed_in"]);
}

}  // namespace
}  // namespace fc::cloud
