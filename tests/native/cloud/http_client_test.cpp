/*
 * Drives the HTTP client behind Cloud against in-process fake services over real sockets, so that
 * headers, redirects, time limits, TLS, body bounds and proxies are checked as they appear on the
 * wire. A test scripts replies on the fake, builds a request from the cloud, sends it, then
 * compares both the result and the fake's log of what arrived. Two kinds of failure are kept apart
 * throughout: with no answer at all, send fails with a TransportFailure; once the head has
 * arrived, send succeeds and the answer itself records what became of its body. Scripted replies
 * to one path are used up in the order they were added, so scripts must be set before the send
 * that consumes them.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "cloud/api_response.h"
#include "cloud/cloud.h"
#include "cloud_service/fake_cloud.h"
#include "cloud_service/gzip_fixtures.h"

namespace fc::cloud {
namespace {

using fakes::FakeCloud;
using fakes::RecordedRequest;
using fakes::Reply;
using namespace std::chrono_literals;

// By default the cloud trusts the fake's own CA, so a test that wants verification to fail has to
// pass another ca_file.
std::shared_ptr<Cloud> make_cloud(const std::string& base_url, CloudTimeouts timeouts = {},
                                  std::shared_ptr<const ProxyRules> proxies = nullptr,
                                  std::string ca_file = FakeCloud::ca_file()) {
  CloudTestSettings settings;
  settings.base_url = base_url;
  settings.ca_file = std::move(ca_file);
  settings.timeouts = timeouts;
  settings.proxies = std::move(proxies);
  auto cloud = Cloud::create_for_test(std::move(settings));
  // An ASSERT macro returns void and cannot be used in a function with a result, hence the EXPECT
  // before value() is taken.
  EXPECT_TRUE(cloud.ok());
  return cloud.value();
}

// Limits no loaded machine misses, unless a test of a limit asks for less.
CloudTimeouts test_timeouts(std::chrono::milliseconds request = 60s) {
  // The connect limit stays at 60s even when a test shortens the request limit, so a short limit
  // that fires is the request's. The transfer limit keeps its default.
  CloudTimeouts t;
  t.connect = 60s;
  t.request = request;
  return t;
}

// The header names of a request, lower-cased.
std::set<std::string> header_names(const RecordedRequest& r) {
  // Header names are case-insensitive in HTTP, so they are folded before the tests compare whole
  // sets. A header sent twice shows up once here.
  std::set<std::string> names;
  for (const auto& [name, value] : r.headers) {
    std::string lower = name;
    std::transform(lower.begin(), lower.end(), lower.begin(), ::tolower);
    names.insert(lower);
  }
  return names;
}

// A port on 127.0.0.1 that refuses connections, held until destroyed.
class RefusingPort {
 public:
  RefusingPort() {
    // The socket is bound but never put into listening state, so the kernel answers a connection
    // attempt with a reset. Keeping the descriptor open stops another process from being given the
    // port meanwhile.
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    // The zeroed address leaves sin_port at 0, which asks the kernel for any free port;
    // getsockname then tells which one it chose.
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
  }
  ~RefusingPort() { ::close(fd_); }
  std::uint16_t port() const { return port_; }

 protected:
  // Protected rather than private because SilentPort turns this same socket into a listening one.
  int fd_ = -1;
  std::uint16_t port_ = 0;
};

// A port that accepts TCP connections and never says a word (no TLS).
class SilentPort : public RefusingPort {
 public:
  // Nothing calls accept, yet the kernel completes TCP handshakes for up to about 16 queued
  // connections. The client therefore connects and then waits for a TLS reply that does not come.
  SilentPort() { ::listen(fd_, 16); }
};

class HttpClientTest : public ::testing::Test {
 protected:
  // Must be declared before cloud: members are initialised in order, and cloud needs the fake's
  // address. Destruction runs the other way, so the client goes before the service it talks to.
  FakeCloud fake;
  std::shared_ptr<Cloud> cloud = make_cloud(fake.base_url(), test_timeouts());

  // Sends one GET without a body or token and hands back the raw result, so the caller still has
  // to tell a transport failure from an answer.
  Result<HttpAnswer, TransportFailure> get(const std::string& path) { return cloud->send(cloud->request("GET", path)); }
};

TEST_F(HttpClientTest, SendsExactlyTheExpectedHeaders) {
  auto answer = get("/v1/auth/config");
  ASSERT_TRUE(answer.ok()) << answer.error().detail;
  EXPECT_EQ(answer->status, 200);
  auto data = read_api_response(answer.value());
  ASSERT_TRUE(data.ok());
  EXPECT_EQ(data.value(), (nlohmann::json{{"sign_in", {{"method", "browser"}}}}));

  HttpRequest post = cloud->request("POST", "/v1/events");
  // The members are given out of order on purpose. The inner braces make events an array holding
  // one object, and the JSON library keeps object members sorted, so the body expected below has
  // events before installation_id and a before z.
  set_json_body(post, nlohmann::json{{"installation_id", "i"}, {"events", {{{"z", 1}, {"a", 2}}}}});
  // The space in the token shows that the value is passed on as given, without escaping.
  with_bearer(post, "tok en");
  ASSERT_TRUE(cloud->send(post).ok());

  HttpRequest del = cloud->request("DELETE", "/v1/backup");
  set_json_body(del, nlohmann::json{{"confirm", "DELETE"}});
  ASSERT_TRUE(cloud->send(del).ok());
  // A DELETE without a body, to set against the one before it, which carries JSON.
  ASSERT_TRUE(cloud->send(cloud->request("DELETE", "/v1/notes/requests/x")).ok());

  const auto log = fake.requests();
  // One entry for each send, in order: the GET, the POST, the DELETE with a body and the DELETE
  // without.
  ASSERT_EQ(log.size(), 4u);
  for (const auto& r : log) {
    EXPECT_EQ(r.version, "HTTP/1.1");
    EXPECT_EQ(r.header("User-Agent"), "Feltcompass/0.1.0");
    EXPECT_EQ(r.header("Accept"), "*/*");
    EXPECT_EQ(r.header("Host"), "127.0.0.1:" + std::to_string(fake.port()));
  }
  EXPECT_EQ(log[0].method, "GET");
  EXPECT_EQ(log[0].target, "/v1/auth/config");
  // Comparing the whole set also catches headers nobody asked for, such as an Accept-Encoding or
  // Content-Type added by the HTTP library.
  EXPECT_EQ(header_names(log[0]), (std::set<std::string>{"host", "user-agent", "accept"}));

  EXPECT_EQ(log[1].method, "POST");
  EXPECT_EQ(log[1].body, R"({"events":[{"a":2,"z":1}],"installation_id":"i"})");
  EXPECT_EQ(log[1].header("Content-Type"), "application/json");
  EXPECT_EQ(log[1].header("Authorization"), "Bearer tok en");
  EXPECT_EQ(header_names(log[1]),
            (std::set<std::string>{"host", "user-agent", "accept", "content-type", "content-length", "authorization"}));

  EXPECT_EQ(log[2].method, "DELETE");
  EXPECT_EQ(log[2].body, R"({"confirm":"DELETE"})");
  EXPECT_EQ(header_names(log[2]),
            (std::set<std::string>{"host", "user-agent", "accept", "content-type", "content-length"}));
  EXPECT_EQ(log[3].method, "DELETE");
  // With no body there is neither a Content-Type nor a Content-Length, not even one of zero.
  EXPECT_EQ(header_names(log[3]), (std::set<std::string>{"host", "user-agent", "accept"}));
}

TEST_F(HttpClientTest, LargeUploadGoesInOneRequestWithoutExpect) {
  // 25u << 20 is 26,214,400 bytes, or 25 MiB.
  auto bytes = std::make_shared<std::string>(25u << 20, '\0');
  // Marks every 4093rd byte with the low byte of its index. The stride is just under 4096, so the
  // marks drift against 4 KiB blocks and a swapped or repeated block would change the content,
  // which all zeros would hide.
  for (std::size_t i = 0; i < bytes->size(); i += 4093) (*bytes)[i] = static_cast<char>(i);
  // Replies with the number of body bytes received, so the answer confirms the size independently
  // of the log.
  fake.route("POST", "/v1/notes/requests", [](const RecordedRequest& r) { return Reply::data(r.body.size()); });
  HttpRequest post = cloud->request("POST", "/v1/notes/requests");
  set_body(post, bytes, "application/gzip");
  auto answer = cloud->send(post);
  ASSERT_TRUE(answer.ok()) << answer.error().detail;
  EXPECT_EQ(read_api_response(answer.value()).value(), bytes->size());

  const auto log = fake.requests();
  ASSERT_EQ(log.size(), 1u);
  // libcurl by default announces a large upload with Expect: 100-continue and waits for an interim
  // reply before sending the body. The client has to switch that off.
  EXPECT_FALSE(log[0].has_header("Expect"));
  EXPECT_FALSE(log[0].has_header("Transfer-Encoding"));
  EXPECT_EQ(log[0].header("Content-Type"), "application/gzip");
  EXPECT_EQ(log[0].header("Content-Length"), std::to_string(bytes->size()));
  // Compared inside EXPECT_TRUE because EXPECT_EQ would print both 25 MiB strings on a mismatch.
  EXPECT_TRUE(log[0].body == *bytes);
}

TEST_F(HttpClientTest, BodiesArriveExactlyAsSent) {
  // The page is compressed and labelled as such, but the client must hand over the compressed
  // bytes; decoding them is left to the caller.
  const std::string page = fakes::gz::gzip(R"({"data": {"hands": []}})");
  Reply reply = Reply::raw(200, page, "application/json");
  reply.headers.emplace_back("Content-Encoding", "gzip");
  fake.script("GET", "/v1/backup/hands", reply);
  auto answer = get("/v1/backup/hands");
  ASSERT_TRUE(answer.ok());
  EXPECT_EQ(answer->body, page);
  // The reply set this header in mixed case; looking it up in lower case has to find it.
  EXPECT_EQ(answer->header("content-encoding"), "gzip");
  EXPECT_FALSE(fake.requests()[0].has_header("Accept-Encoding"));
}

TEST_F(HttpClientTest, FollowsTenRedirectsAndFailsOnTheEleventh) {
  // Ten redirects plus the final reply make eleven requests: /v1/me first, then numbered targets
  // up to /v1/me/10.
  fake.script_redirect_chain("GET", "/v1/me", 10, Reply::data("end"));
  auto answer = get("/v1/me");
  ASSERT_TRUE(answer.ok()) << answer.error().detail;
  EXPECT_EQ(read_api_response(answer.value()).value(), "end");
  EXPECT_EQ(fake.requests().size(), 11u);
  EXPECT_EQ(fake.requests().back().target, "/v1/me/10");

  // Without this the log would still hold the first eleven requests and the count below would be
  // 22.
  fake.clear_requests();
  fake.script_redirect_chain("GET", "/v1/me", 11, Reply::data("end"));
  auto failed = get("/v1/me");
  ASSERT_FALSE(failed.ok());
  EXPECT_EQ(CloudError::from_transport(failed.error()), CloudError::make("OFFLINE"));
  // Again eleven requests: the first and the ten redirects followed. The eleventh redirect is
  // received as an answer but its target is not requested.
  EXPECT_EQ(fake.requests().size(), 11u);
}

TEST_F(HttpClientTest, RedirectMethodsAndBodies) {
  struct Case {
    int status;
    std::string method;  // of the request that follows
    bool body_kept;
  };
  // 301, 302 and 303 turn the POST into a GET without a body; 307 and 308 repeat the method and
  // the body unchanged.
  const Case cases[] = {
      {301, "GET", false}, {302, "GET", false}, {303, "GET", false}, {307, "POST", true}, {308, "POST", true}};
  for (const auto& c : cases) {
    fake.clear_requests();
    fake.script("POST", "/v1/ping", Reply::redirect(c.status, "/v1/next?x=1"));
    // Routed for the expected method only, while the target's query is left out of the route and
    // checked in the log instead.
    fake.route(c.method, "/v1/next", [](const RecordedRequest&) { return Reply::data("moved"); });
    HttpRequest post = cloud->request("POST", "/v1/ping");
    set_json_body(post, nlohmann::json{{"a", 1}});
    auto answer = cloud->send(post);
    ASSERT_TRUE(answer.ok()) << c.status;
    EXPECT_EQ(read_api_response(answer.value()).value(), "moved") << c.status;
    const auto log = fake.requests();
    ASSERT_EQ(log.size(), 2u) << c.status;
    EXPECT_EQ(log[1].method, c.method) << c.status;
    EXPECT_EQ(log[1].target, "/v1/next?x=1");
    EXPECT_EQ(log[1].body, c.body_kept ? R"({"a":1})" : "") << c.status;
    // Content-Type describes the body, so it has to go when the body goes.
    EXPECT_EQ(log[1].has_header("Content-Type"), c.body_kept) << c.status;
  }
}

TEST_F(HttpClientTest, RedirectsThatAreNotFollowed) {
  // No Location: the answer itself, read like any other.
  Reply no_location = Reply::raw(302, "moved", "text/plain");
  fake.script("GET", "/v1/me", no_location);
  auto answer = get("/v1/me");
  ASSERT_TRUE(answer.ok());
  // The 302 comes through as a completed answer, so the failure carries its status instead of
  // being a transport error.
  EXPECT_EQ(read_api_response(answer.value()).error(), (CloudError{"BAD_RESPONSE", 302, false}));

  // A status that is no redirect.
  fake.script("GET", "/v1/me", Reply::redirect(300, "/v1/other"));
  answer = get("/v1/me");
  ASSERT_TRUE(answer.ok());
  EXPECT_EQ(answer->status, 300);

  // Never down to plain HTTP (nor any other scheme): a transport failure,
  // and nothing is sent there.
  FakeCloud plain(FakeCloud::Options{.tls = false});
  // Two refused schemes: a plain HTTP service that really is listening, so a request sent there
  // would be logged, and ftp, which the client must refuse by scheme.
  for (const std::string& target : {plain.base_url() + "/v1/me", std::string("ftp://127.0.0.1/x")}) {
    fake.clear_requests();
    fake.script("GET", "/v1/me", Reply::redirect(302, target));
    auto refused = get("/v1/me");
    ASSERT_FALSE(refused.ok()) << target;
    EXPECT_EQ(CloudError::from_transport(refused.error()).code, "OFFLINE");
    // The one request is the original; the redirect was received and ended there.
    EXPECT_EQ(fake.requests().size(), 1u);
  }
  EXPECT_TRUE(plain.requests().empty());
}

TEST_F(HttpClientTest, AuthorizationStaysWithItsOrigin) {
  // Both services live on the loopback address, so an origin has to be told apart by its port and
  // not by the host alone.
  FakeCloud other;
  other.route("GET", "/v1/there", [](const RecordedRequest&) { return Reply::data("other"); });
  fake.route("GET", "/v1/here", [](const RecordedRequest&) { return Reply::data("same"); });
  // The three scripts for /v1/me serve the three sends below in turn: a redirect within the
  // origin, one to the other service, and one that goes there and comes back.
  fake.script("GET", "/v1/me", Reply::redirect(307, "/v1/here"));
  fake.script("GET", "/v1/me", Reply::redirect(302, other.base_url() + "/v1/there"));
  // Leaving the origin drops the header for the rest of the chain, back home included.
  other.script("GET", "/v1/back", Reply::redirect(302, fake.base_url() + "/v1/here"));
  fake.script("GET", "/v1/me", Reply::redirect(302, other.base_url() + "/v1/back"));

  for (const char* expected : {"same", "other", "same"}) {
    HttpRequest req = cloud->request("GET", "/v1/me");
    with_bearer(req, "secret");
    auto answer = cloud->send(req);
    ASSERT_TRUE(answer.ok()) << answer.error().detail;
    EXPECT_EQ(read_api_response(answer.value()).value(), expected);
  }
  const auto here = fake.requests_to("/v1/here");
  // The first send reaches /v1/here with its token still attached. The third arrives after a
  // detour through the other origin, and by then the token is gone for good.
  ASSERT_EQ(here.size(), 2u);
  EXPECT_EQ(here[0].header("Authorization"), "Bearer secret");
  EXPECT_FALSE(here[1].has_header("Authorization"));
  for (const auto& r : other.requests()) EXPECT_FALSE(r.has_header("Authorization")) << r.target;
  // One visit to /v1/there and one to /v1/back, which shows that the loop above had requests to
  // check.
  EXPECT_EQ(other.requests().size(), 2u);
}

TEST_F(HttpClientTest, TimeLimits) {
  // 400ms for the whole request, while connecting may still take 60s, so what ends the waits below
  // is the request limit.
  auto quick = make_cloud(fake.base_url(), test_timeouts(400ms));

  // Before the head: the service never answers; the request fails with a
  // time limit.
  Reply never = Reply::data(1);
  // The gate holds the reply back and nothing in this test opens it.
  never.gate = std::make_shared<fakes::AnswerGate>();
  fake.script("GET", "/v1/me", never);
  auto before = quick->send(quick->request("GET", "/v1/me"));
  ASSERT_FALSE(before.ok());
  EXPECT_EQ(CloudError::from_transport(before.error()), CloudError::make("TIMEOUT"));

  // After the head: the body never comes; the answer is there, its body
  // failed with a time limit (long enough for the head to arrive first).
  Reply no_body = Reply::data(1);
  no_body.delay_after_head = 1h;
  fake.script("GET", "/v1/me", no_body);
  HttpRequest headed = quick->request("GET", "/v1/me");
  headed.timeout = 3s;
  auto after = quick->send(headed);
  // Having a head makes this a success for send; the timeout is recorded in body_failure, and a
  // caller who looks only at ok() would not see it.
  ASSERT_TRUE(after.ok()) << after.error().detail;
  EXPECT_EQ(after->status, 200);
  ASSERT_TRUE(after->body_failure.has_value());
  EXPECT_EQ(CloudError::from_transport(*after->body_failure), CloudError::make("TIMEOUT"));
  EXPECT_EQ(read_api_response(after.value()).error(), (CloudError{"BAD_RESPONSE", 200, false}));

  // A request's own limit replaces the client's.
  Reply late = Reply::data("late");
  // 800ms is twice the client's 400ms, so the answer can only arrive if the request's own 60s is
  // the limit in force.
  late.delay_before_head = 800ms;
  fake.script("GET", "/v1/me", late);
  HttpRequest patient = quick->request("GET", "/v1/me");
  patient.timeout = 60s;
  auto replaced = quick->send(patient);
  ASSERT_TRUE(replaced.ok()) << replaced.error().detail;
  EXPECT_EQ(read_api_response(replaced.value()).value(), "late");

  // The limit covers a whole redirect chain, not each hop: each hop alone
  // stays within it, both together do not.
  Reply hop = Reply::redirect(302, "/v1/me/1");
  // Two hops of 2s each fit the 3s limit singly but need 4s together. A limit restarted at each
  // hop would let the chain succeed.
  hop.delay_before_head = 2s;
  fake.script("GET", "/v1/me", hop);
  Reply hop2 = Reply::data("end");
  hop2.delay_before_head = 2s;
  fake.script("GET", "/v1/me/1", hop2);
  HttpRequest chained = quick->request("GET", "/v1/me");
  chained.timeout = 3s;
  auto chain = quick->send(chained);
  ASSERT_FALSE(chain.ok());
  EXPECT_TRUE(chain.error().timed_out);
}

TEST_F(HttpClientTest, ConnectFailures) {
  // A service that never completes the handshake: the connect limit ends
  // the wait, long before the whole-request limit would.
  SilentPort silent;
  // The limits are set far apart, 300ms against 120s, so that the elapsed time shows which one
  // fired. Anything under 60s rules out the request limit, with ample room for a slow machine.
  CloudTimeouts t = test_timeouts(120s);
  t.connect = 300ms;
  auto stalled = make_cloud("https://127.0.0.1:" + std::to_string(silent.port()), t);
  const auto started = std::chrono::steady_clock::now();
  auto timed_out = stalled->send(stalled->request("GET", "/v1/me"));
  ASSERT_FALSE(timed_out.ok());
  EXPECT_EQ(CloudError::from_transport(timed_out.error()), CloudError::make("TIMEOUT"));
  EXPECT_LT(std::chrono::steady_clock::now() - started, 60s);

  RefusingPort refusing;
  auto refused_cloud = make_cloud("https://127.0.0.1:" + std::to_string(refusing.port()));
  auto refused = refused_cloud->send(refused_cloud->request("GET", "/v1/me"));
  ASSERT_FALSE(refused.ok());
  // Checks the serialised form as well: an OFFLINE error is marked retryable and carries no
  // status, since no answer came.
  EXPECT_EQ(CloudError::from_transport(refused.error()).to_json().dump(), R"({"code":"OFFLINE","retryable":true})");

  // An address the client cannot use.
  auto bad = make_cloud("https://");
  auto unusable = bad->send(bad->request("GET", "/v1/me"));
  ASSERT_FALSE(unusable.ok());
  EXPECT_FALSE(unusable.error().timed_out);
}

TEST_F(HttpClientTest, ConnectionLostBeforeOrDuringTheAnswer) {
  Reply gone;
  // The connection closes before any head, so there is no status to report and send itself fails.
  gone.close_without_answer = true;
  fake.script("GET", "/v1/me", gone);
  auto before = get("/v1/me");
  ASSERT_FALSE(before.ok());
  EXPECT_EQ(CloudError::from_transport(before.error()), CloudError::make("OFFLINE"));

  Reply cut = Reply::data(std::string(1000, 'x'));
  // The head and 10 bytes of a body of over 1000 get through. The status is known, so send
  // succeeds and the loss is recorded in body_failure.
  cut.close_after_body_bytes = 10;
  fake.script("GET", "/v1/me", cut);
  auto during = get("/v1/me");
  ASSERT_TRUE(during.ok());
  EXPECT_EQ(during->status, 200);
  ASSERT_TRUE(during->body_failure.has_value());
  EXPECT_EQ(CloudError::from_transport(*during->body_failure), CloudError::make("OFFLINE"));
  EXPECT_EQ(read_api_response(during.value()).error(), (CloudError{"BAD_RESPONSE", 200, false}));
}

TEST_F(HttpClientTest, BodiesAreReceivedUpToTheirBound) {
  struct Case {
    std::size_t body;
    std::optional<std::size_t> body_max;  // none: the default bound
    bool kept;
  };
  // The bound is inclusive: a body of 1000 bytes passes a limit of 1000 and one of 1001 does not.
  // The same edge is tried for the default, ANSWER_BODY_MAX.
  const Case cases[] = {
      {1000, 1000, true},
      {1001, 1000, false},
      {ANSWER_BODY_MAX, std::nullopt, true},
      {ANSWER_BODY_MAX + 1, std::nullopt, false},
      // Far over the bound: what arrives later is not read at all.
      {64 * 1024 * 1024, 1000, false},
  };
  for (const auto& c : cases) {
    fake.script("GET", "/v1/me", Reply::raw(200, std::string(c.body, 'x')));
    HttpRequest req = cloud->request("GET", "/v1/me");
    // Left untouched when the case names no bound, so that the request's built-in default is what
    // gets tested.
    if (c.body_max) req.body_max = *c.body_max;
    auto answer = cloud->send(req);
    ASSERT_TRUE(answer.ok()) << answer.error().detail;
    EXPECT_EQ(answer->status, 200);
    EXPECT_EQ(answer->body_too_large, !c.kept) << c.body;
    // A body over the bound is discarded whole; a truncated piece could be mistaken for the real
    // content.
    EXPECT_EQ(answer->body.size(), c.kept ? c.body : 0) << c.body;
    // Going over the bound is the client's own decision, so it has its own flag and does not count
    // as a failed transfer.
    EXPECT_FALSE(answer->body_failure.has_value()) << c.body;
    // An ordinary answer over the bound is unreadable.
    if (!c.kept) {
      EXPECT_EQ(read_api_response(answer.value()).error(), (CloudError{"BAD_RESPONSE", 200, false}));
    }
  }
}

TEST_F(HttpClientTest, DroppedStatusIsHandedBackAtItsHead) {
  // The body never comes: waiting for it would last the whole limit.
  Reply refused = Reply::error(401, "TOKEN_EXPIRED");
  refused.delay_after_head = 1h;
  fake.script("GET", "/v1/me", refused);
  HttpRequest req = cloud->request("GET", "/v1/me");
  req.timeout = 120s;
  // Asks the client to stop at the head when the status is 401, for callers to whom the status
  // alone says enough.
  req.drop_body_of_status = 401;
  const auto started = std::chrono::steady_clock::now();
  auto answer = cloud->send(req);
  ASSERT_TRUE(answer.ok()) << answer.error().detail;
  EXPECT_EQ(answer->status, 401);
  EXPECT_TRUE(answer->body_dropped);
  EXPECT_FALSE(answer->body_failure.has_value());
  // The body is held back for an hour and the limit is 120s, so an answer within 60s can only mean
  // that the client did not wait for either.
  EXPECT_LT(std::chrono::steady_clock::now() - started, 60s);

  // Other statuses are read as usual.
  fake.script("GET", "/v1/me", Reply::error(403, "FORBIDDEN"));
  // The same request goes out again, still set to drop 401. A 403 does not match, so its body is
  // read and its error code reaches the caller.
  auto other = cloud->send(req);
  ASSERT_TRUE(other.ok());
  EXPECT_EQ(read_api_response(other.value()).error(), (CloudError{"FORBIDDEN", 403, false}));
}

TEST_F(HttpClientTest, VerifiesTheServerCertificate) {
  // The system's trust store does not know the test CA.
  auto untrusting = make_cloud(fake.base_url(), test_timeouts(), nullptr, "");
  auto unknown = untrusting->send(untrusting->request("GET", "/v1/me"));
  ASSERT_FALSE(unknown.ok());
  EXPECT_EQ(CloudError::from_transport(unknown.error()), CloudError::make("OFFLINE"));

  // The certificate names 127.0.0.1 only.
  auto by_name = make_cloud("https://localhost:" + std::to_string(fake.port()), test_timeouts());
  auto mismatch = by_name->send(by_name->request("GET", "/v1/me"));
  ASSERT_FALSE(mismatch.ok());
  EXPECT_EQ(CloudError::from_transport(mismatch.error()), CloudError::make("OFFLINE"));
  // Both attempts end in the TLS handshake, before any request, and with it any token or body, has
  // been sent.
  EXPECT_TRUE(fake.requests().empty());
}

TEST_F(HttpClientTest, ReusesConnectionsAndServesManyThreads) {
  // Two requests one after the other, so the second finds the first one's connection idle and must
  // take it.
  ASSERT_TRUE(get("/v1/auth/config").ok());
  ASSERT_TRUE(get("/v1/auth/config").ok());
  auto log = fake.requests();
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0].connection, log[1].connection);

  std::atomic<int> ok{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 12; ++t) {
    // The threads share one cloud and only count successes; the atomic counter is judged after the
    // join. Capturing by reference works because the joins come before the locals go out of scope.
    threads.emplace_back([&] {
      for (int i = 0; i < 5; ++i) {
        auto answer = get("/v1/auth/config");
        if (answer.ok() && read_api_response(answer.value()).ok()) ++ok;
      }
    });
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(ok.load(), 60);
  // 62 requests were made in all, so fewer than 60 connections means that some were reused under
  // concurrency too.
  EXPECT_LT(fake.connections_accepted(), 60u);
}

TEST_F(HttpClientTest, UsesTheChosenProxy) {
  // The proxy refuses connections, so no real one is needed: a client that tries it fails, and one
  // that bypasses it succeeds.
  RefusingPort proxy;
  const std::string proxy_url = "http://127.0.0.1:" + std::to_string(proxy.port());
  auto env = [&](std::map<std::string, std::string> vars) {
    // Captures the map by value, because the rules keep calling this lookup after env's own
    // argument is gone.
    return [vars](const char* name) -> std::optional<std::string> {
      auto it = vars.find(name);
      if (it == vars.end()) return std::nullopt;
      return it->second;
    };
  };
  auto through = make_cloud(fake.base_url(), test_timeouts(),
                            std::make_shared<ProxyRules>(env({{"HTTPS_PROXY", proxy_url}}), nullptr));
  auto failed = through->send(through->request("GET", "/v1/auth/config"));
  ASSERT_FALSE(failed.ok());
  EXPECT_EQ(CloudError::from_transport(failed.error()), CloudError::make("OFFLINE"));
  // OFFLINE alone would not show where the client went. The port in the failure text proves that
  // it was the proxy that refused.
  EXPECT_NE(failed.error().detail.find("port " + std::to_string(proxy.port())), std::string::npos)
      << failed.error().detail;
  EXPECT_TRUE(fake.requests().empty());

  // Same proxy, but NO_PROXY lists the fake's address, so the request goes direct and succeeds.
  auto exempt = make_cloud(
      fake.base_url(), test_timeouts(),
      std::make_shared<ProxyRules>(env({{"HTTPS_PROXY", proxy_url}, {"NO_PROXY", "localhost,127.0.0.1"}}), nullptr));
  EXPECT_TRUE(exempt->send(exempt->request("GET", "/v1/auth/config")).ok());
}

// Uses the settings the product ships with, not the test ones. Requests are only built and never
// sent, so the test needs no network.
TEST(CloudTest, ProductRecordAndRequests) {
  auto cloud = Cloud::create();
  ASSERT_TRUE(cloud.ok()) << cloud.error();
  EXPECT_EQ(cloud.value()->base_url(), std::string("https://") + FC_CLOUD_HOST);
  // Paths start with a slash and are appended to the base address, so a trailing slash here would
  // double it.
  EXPECT_NE(cloud.value()->base_url().back(), '/');
  EXPECT_EQ(cloud.value()->timeouts().request, 30s);
  EXPECT_EQ(cloud.value()->timeouts().connect, 10s);
  EXPECT_EQ(cloud.value()->timeouts().transfer, 120s);

  const HttpRequest r = cloud.value()->request("GET", "/v1/notes/requests/x/notes?spot_tips=1");
  EXPECT_EQ(r.url, std::string("https://") + FC_CLOUD_HOST + "/v1/notes/requests/x/notes?spot_tips=1");
  EXPECT_EQ(r.method, "GET");
  // A new request holds no body until set_body or set_json_body gives it one.
  EXPECT_FALSE(r.body);
}

}  // namespace
}  // namespace fc::cloud

namespace fc::cloud {
namespace {

// No request is ever sent twice: libcurl on its own sends a request again,
// over a new connection, when a reused connection turns out to be dead
// before any answer came. The service may well have acted on the first.
TEST_F(HttpClientTest, ARequestOnADeadKeptAliveConnectionIsNotSentAgain) {
  struct Case {
    const char* method;
    const char* path;
    bool body;
  };
  // GET and DELETE are in the list although HTTP calls them idempotent: the rule makes no
  // exception for methods that might seem harmless to repeat.
  const Case cases[] = {
      {"GET", "/v1/auth/config", false},
      {"POST", "/v1/backup/batches", true},
      {"DELETE", "/v1/notes/requests/x", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.method);
    fake.clear_requests();
    ASSERT_TRUE(get("/v1/auth/config").ok());  // leaves a connection to reuse
    Reply gone;
    gone.close_without_answer = true;  // the connection dies under the request
    fake.script(c.method, c.path, gone);
    HttpRequest request = cloud->request(c.method, c.path);
    if (c.body) set_body(request, std::make_shared<const std::string>("batch"), "application/gzip");
    auto answer = cloud->send(request);
    ASSERT_FALSE(answer.ok());
    EXPECT_EQ(CloudError::from_transport(answer.error()), CloudError::make("OFFLINE"));
    const auto log = fake.requests();
    // One entry is the GET that opened the connection, the other is the request under test. An
    // automatic resend would add a third.
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[1].method, c.method);
    // Without this the test could pass on a fresh connection, where libcurl does not resend and
    // nothing would be proved.
    EXPECT_EQ(log[1].connection, log[0].connection);  // it went over the kept-alive connection
  }
  // The client goes on over a new connection.
  EXPECT_TRUE(get("/v1/auth/config").ok());
}

// A body may hold a refresh token, a code verifier or the user's hands: it
// never goes to another origin, whatever the redirect; nor does a request
// that carried one follow the chain there after losing it (303).
TEST_F(HttpClientTest, ARequestWithABodyNeverFollowsARedirectToAnotherOrigin) {
  FakeCloud other;
  // Answers every path for both methods, so a request that did leak would succeed and be logged.
  // GET matters because 301, 302 and 303 turn the POST into one.
  other.route_prefix("POST", "/", [](const RecordedRequest&) { return Reply::data("stolen"); });
  other.route_prefix("GET", "/", [](const RecordedRequest&) { return Reply::data("stolen"); });
  for (int status : {301, 302, 303, 307, 308}) {
    SCOPED_TRACE(status);
    fake.clear_requests();
    fake.script("POST", "/v1/auth/refresh", Reply::redirect(status, other.base_url() + "/v1/auth/refresh"));
    HttpRequest refresh = cloud->request("POST", "/v1/auth/refresh");
    set_json_body(refresh, nlohmann::json{{"installation_id", "i"}, {"refresh_token", "secret"}});
    auto answer = cloud->send(refresh);
    ASSERT_FALSE(answer.ok());
    EXPECT_EQ(CloudError::from_transport(answer.error()), CloudError::make("OFFLINE"));
    // Only the original request was made; the chain stops at the redirect instead of going on with
    // the body removed.
    EXPECT_EQ(fake.requests().size(), 1u);
  }
  // Also two hops away.
  fake.script("POST", "/v1/auth/token", Reply::redirect(307, "/v1/auth/token2"));
  fake.script("POST", "/v1/auth/token2", Reply::redirect(307, other.base_url() + "/v1/auth/token"));
  HttpRequest token = cloud->request("POST", "/v1/auth/token");
  set_json_body(token, nlohmann::json{{"code", "c"}, {"verifier", "v"}});
  EXPECT_FALSE(cloud->send(token).ok());
  // Covers the five statuses and the two-hop chain together, since the other service's log is not
  // cleared in between.
  EXPECT_TRUE(other.requests().empty());
}

}  // namespace
}  // namespace fc::cloud
