/*
 * Pins down how a failed cloud call becomes a CloudError, made of a code, an optional HTTP status
 * and a retryable flag. The first tests build errors directly from a local code, a transport
 * failure or a server's code. The later ones pass whole HTTP answers through read_api_response,
 * whose expected errors follow the same code check. Each test walks a table or a few literals and
 * shares no state with the others; the last covers the shape of request ids.
 */
#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "cloud/api_response.h"
#include "cloud/cloud_error.h"
#include "cloud/ids.h"
#include "http_answer.h"

namespace fc::cloud {
namespace {

using nlohmann::json;

// make derives the flag from the code alone and leaves the status empty, since no server answer is
// involved.
TEST(CloudErrorTest, LocalCodesAreRetryableOnlyForServerOfflineAndTimeout) {
  for (const char* code : {"SERVER_ERROR", "OFFLINE", "TIMEOUT"}) {
    const CloudError e = CloudError::make(code);
    EXPECT_TRUE(e.retryable) << code;
    EXPECT_FALSE(e.status.has_value()) << code;
  }
  // RATE_LIMITED is not retryable when made locally; from_server can still carry it with true,
  // because there the caller supplies the flag.
  for (const char* code :
       {"NOT_SIGNED_IN", "SIGNED_OUT", "BAD_RESPONSE", "BAD_PATH", "CANCELLED", "RATE_LIMITED", ""}) {
    EXPECT_FALSE(CloudError::make(code).retryable) << code;
  }
}

// The first member of the failure picks the code: true gives TIMEOUT, false OFFLINE. Both are
// retryable.
TEST(CloudErrorTest, TransportFailuresAreTimeoutOrOffline) {
  EXPECT_EQ(CloudError::from_transport({true, ""}), (CloudError{"TIMEOUT", std::nullopt, true}));
  EXPECT_EQ(CloudError::from_transport({false, ""}), (CloudError{"OFFLINE", std::nullopt, true}));
}

TEST(CloudErrorTest, FromServerChecksTheCode) {
  struct Case {
    std::string code;
    std::string expected;
  };
  // A code is kept when it has at most 48 characters, all from A-Z, 0-9 and "_"; the empty code
  // passes too. So 48 letters survive and 49 become SERVER_ERROR. The NUL row gives its length, 3,
  // because a plain literal would end at "A" and pass.
  const Case cases[] = {
      {"RATE_LIMITED", "RATE_LIMITED"},
      {"NOTES_PAYLOAD_TOO_LARGE", "NOTES_PAYLOAD_TOO_LARGE"},
      {"E_42", "E_42"},
      {"", ""},
      {std::string(48, 'A'), std::string(48, 'A')},
      {std::string(47, '9') + "_", std::string(47, '9') + "_"},
      {std::string(49, 'A'), "SERVER_ERROR"},
      {"rate_limited", "SERVER_ERROR"},
      {"RATE-LIMITED", "SERVER_ERROR"},
      {"RATE.LIMITED", "SERVER_ERROR"},
      {"RATE LIMITED", "SERVER_ERROR"},
      {"RATE_LIMITÉ", "SERVER_ERROR"},
      {std::string("A\0B", 3), "SERVER_ERROR"},
  };
  for (const auto& c : cases) {
    // Both flag values run against each code, so replacing a bad code must leave status and flag
    // as given.
    for (bool retryable : {false, true}) {
      const CloudError e = CloudError::from_server(c.code, 418, retryable);
      EXPECT_EQ(e.code, c.expected) << c.code;
      EXPECT_EQ(e.status, 418);
      EXPECT_EQ(e.retryable, retryable) << c.code;
    }
  }
}

TEST(CloudErrorTest, JsonFormHasStatusOnlyWhenPresent) {
  // The exact text can be compared because nlohmann::json keeps object keys sorted: code,
  // retryable, status.
  EXPECT_EQ(CloudError::from_server("RATE_LIMITED", 429, true).to_json().dump(),
            R"({"code":"RATE_LIMITED","retryable":true,"status":429})");
  EXPECT_EQ(CloudError::make("OFFLINE").to_json().dump(), R"({"code":"OFFLINE","retryable":true})");
}

using testing::answer;

TEST(ReadApiResponseTest, SuccessGivesDataOrNull) {
  struct Case {
    std::uint16_t status;
    std::string body;
    json expected;
  };
  // A 2xx answer yields the "data" member of an object and ignores its siblings. Any other valid
  // JSON yields null, but an explicit false stays false.
  const Case cases[] = {
      {200, R"({"ok": true})", nullptr},
      {200, "[1, 2]", nullptr},
      {200, R"({"data": null})", nullptr},
      {200, R"({"data": [1]})", json::array({1})},
      {201, R"( {"data": {"a": "b"}, "other": 1} )", json{{"a", "b"}}},
      {299, R"("text")", nullptr},
      {200, "3", nullptr},
      {200, "true", nullptr},
      {200, "null", nullptr},
      {200, R"({"data": false})", false},
  };
  for (const auto& c : cases) {
    auto result = read_api_response(answer(c.status, c.body));
    // ASSERT leaves the test at the first failed row, so value() is not asked of an error.
    ASSERT_TRUE(result.ok()) << c.body;
    EXPECT_EQ(result.value(), c.expected) << c.body;
  }
}

TEST(ReadApiResponseTest, ErrorsFollowTheEnvelopeRules) {
  struct Case {
    std::uint16_t status;
    std::string body;
    CloudError expected;
  };
  // A body that is not exactly one valid JSON value gives BAD_RESPONSE, not retryable even at 500.
  // For parsed bodies outside 2xx, a boolean "retryable" wins; otherwise the status decides. Thus
  // 503 with an empty error object is retryable, 503 with false is not, and 400 with "yes" is not.
  // A missing or non-string code becomes SERVER_ERROR.
  const Case cases[] = {
      {502, "<html>Bad gateway</html>", {"BAD_RESPONSE", 502, false}},
      {200, "", {"BAD_RESPONSE", 200, false}},
      {204, "", {"BAD_RESPONSE", 204, false}},
      {500, "", {"BAD_RESPONSE", 500, false}},
      {200, R"({"data": 1} trailing)", {"BAD_RESPONSE", 200, false}},
      {200, R"({"data": 1}{"data": 2})", {"BAD_RESPONSE", 200, false}},
      {200, "\xEF\xBB\xBF{\"data\": 1}", {"BAD_RESPONSE", 200, false}},
      {200, "{\"data\": \"\xFF\"}", {"BAD_RESPONSE", 200, false}},
      {429, R"({"error": {"code": "RATE_LIMITED", "retryable": true}})", {"RATE_LIMITED", 429, true}},
      {429, R"({"error": {"code": "rate_limited", "retryable": true}})", {"SERVER_ERROR", 429, true}},
      {429, R"({"error": {"code": "rate_limited"}})", {"SERVER_ERROR", 429, false}},
      {503, R"({"error": {}})", {"SERVER_ERROR", 503, true}},
      {503, R"({"error": {"retryable": false}})", {"SERVER_ERROR", 503, false}},
      {400, R"({"error": {"code": "BAD_INPUT", "retryable": "yes"}})", {"BAD_INPUT", 400, false}},
      {500, R"({"error": {"code": "BUSY"}})", {"BUSY", 500, true}},
      {401, R"({"error": {"code": ""}})", {"", 401, false}},
      {404, R"({"error": {"code": 12}})", {"SERVER_ERROR", 404, false}},
      {404, R"({"error": "NOPE"})", {"SERVER_ERROR", 404, false}},
      {404, "[]", {"SERVER_ERROR", 404, false}},
      {302, R"({"data": 1})", {"SERVER_ERROR", 302, false}},
      {599, "null", {"SERVER_ERROR", 599, true}},
      {400, std::string(R"({"error": {"code": ")") + std::string(49, 'A') + R"("}})", {"SERVER_ERROR", 400, false}},
  };
  for (const auto& c : cases) {
    auto result = read_api_response(answer(c.status, c.body));
    ASSERT_FALSE(result.ok()) << c.body;
    EXPECT_EQ(result.error(), c.expected) << c.status << " " << c.body;
  }
}

TEST(ReadApiResponseTest, BodyThatFailedOrWasDroppedIsBadResponseWithStatus) {
  HttpAnswer failed = answer(200, R"({"data": 1})");
  // The body would parse, yet the failure wins. Although it is marked as a timeout, the result is
  // BAD_RESPONSE with status 200, because an answer had already begun.
  failed.body_failure = TransportFailure{true, "time limit"};
  EXPECT_EQ(read_api_response(failed).error(), (CloudError{"BAD_RESPONSE", 200, false}));

  HttpAnswer dropped = answer(401, "");
  dropped.body_dropped = true;
  EXPECT_EQ(read_api_response(dropped).error(), (CloudError{"BAD_RESPONSE", 401, false}));
}

TEST(RequestIdTest, FollowsTheRule) {
  struct Case {
    std::string id;
    bool ok;
  };
  // An id has 36 characters: 32 hex digits of either case and four "-". Where the dashes stand is
  // not checked, so four at the front or the end pass.
  const Case cases[] = {
      {"0f8e2d4c-1a2b-4c3d-9e8f-0123456789ab", true},
      {"0F8E2D4C-1A2B-4C3D-9E8F-0123456789AB", true},
      {"0f8E2d4C-1a2B-4c3D-9e8F-0123456789aB", true},
      {"----0123456789abcdef0123456789abcdef", true},
      {"0123456789abcdef0123456789abcdef----", true},
      {"0123456789abcdef0123456789abcdef0123", false},   // 36 digits, no "-"
      {"0f8e2d4c-1a2b-4c3d-9e8f-0123456789a", false},    // 35
      {"0f8e2d4c-1a2b-4c3d-9e8f-0123456789abc", false},  // 37
      {"0f8e2d4c-1a2b-4c3d-9e8f-0123-56789ab", false},   // five "-"
      {"0f8e2d4c-1a2b-4c3d-9e8f 0123456789ab", false},   // space
      {"{f8e2d4c-1a2b-4c3d-9e8f-0123456789a}", false},   // braces
      {"0g8e2d4c-1a2b-4c3d-9e8f-0123456789ab", false},   // letter past f
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(is_request_id(c.id), c.ok) << c.id;
}

}  // namespace
}  // namespace fc::cloud
