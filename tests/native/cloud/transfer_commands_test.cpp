/*
 * Runs the cloud backup and notes commands against a fake service and checks the JSON they answer,
 * the requests the service recorded and the file left on disk. Uploads read from an "-out" folder
 * and downloads write into an "-in" folder; a path elsewhere is refused. A scripted reply takes
 * the place of the service's next answer on that route, after which the rig's fake account answers
 * again. Tests start with remember_sign_in so that the commands have a session to send with.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <sstream>

#include "cloud/commands/commands.h"
#include "cloud/exchange.h"
#include "cloud/json_read.h"
#include "cloud_rig.h"
#include "cloud_service/form_decode.h"
#include "cloud_service/gzip_fixtures.h"
#include "support/files.h"

namespace fc::cloud {
namespace {

using namespace testing;
using fakes::Reply;

using fc::testing::read_file;

// A file of `size` bytes that takes no room (its size is all that counts).
fs::path sparse_file(CloudRig& rig, const char* dir, const char* name, std::uintmax_t size) {
  // The file is created empty in the exchange folder and then grown. The added bytes read as
  // zeros, so a test that does send such a file compares its length and not its content.
  const fs::path p = rig.exchange_file(dir, name, "");
  fs::resize_file(p, size);
  return p;
}

// Starts from a valid installation id so that a case gets past that check and fails for the reason
// it is about. Cases about the id itself write their JSON out by hand, without this helper.
nlohmann::json args(std::initializer_list<std::pair<const char*, nlohmann::json>> pairs) {
  nlohmann::json out{{"installationId", kInstallation}};
  for (const auto& [k, v] : pairs) out[k] = v;
  return out;
}

TEST(BackupCommands, UploadSendsTheBatchAsItIs) {
  CloudRig rig;
  rig.remember_sign_in();
  const std::string batch(6'291'456, 'b');  // 6 MiB, the most a batch may hold
  const auto path = rig.exchange_file("backup-out", "b1.json.gz", batch);
  // The script covers the first POST alone. The second reaches the fake account and succeeds,
  // which is why two requests are recorded below while the caller sees a single good answer.
  rig.service.script("POST", "/v1/backup/batches", Reply::error(401, "TOKEN_EXPIRED"));  // once: re-sent
  auto sent = rig.run("cloud_backup_upload", args({{"path", path.string()}}));
  // Bytes that are no batch of the worker's are kept, with no hands read from them.
  EXPECT_EQ(
      sent.value,
      (nlohmann::json{{"account", nullptr}, {"batch", 1}, {"bytes", 6'291'456}, {"results", nlohmann::json::array()}}));
  const auto requests = rig.service.requests_to("/v1/backup/batches");
  ASSERT_EQ(requests.size(), 2u);
  for (const auto& r : requests) {
    EXPECT_EQ(r.header("Content-Type"), "application/gzip");
    EXPECT_TRUE(r.body == batch);
  }
  // The second try must carry a new token; sending the rejected one again would only earn another
  // 401.
  EXPECT_NE(requests[0].header("Authorization"), requests[1].header("Authorization"));
  EXPECT_EQ(read_file(path), batch);  // the file is left as it was

  // Forgets the two uploads above, so that the empty list checked at the end speaks for the
  // refused cases alone.
  rig.service.clear_requests();
  struct Case {
    nlohmann::json args;
    const char* code;
  };
  const fs::path big = sparse_file(rig, "backup-out", "big.json.gz", 6'291'457);
  const fs::path elsewhere = rig.exchange_file("restore-in", "b.json.gz", "x");
  // The first file is one byte over 6,291,456, the second exists but lies in the wrong folder, and
  // the third has the right folder but no file. The last row has both a bad id and a bad path and
  // reports the id, so the installation is checked before the path.
  const Case cases[] = {
      {args({{"path", big.string()}}), "BATCH_TOO_LARGE"},
      {args({{"path", elsewhere.string()}}), "BAD_PATH"},
      {args({{"path", (rig.root / "cloud/backup-out/missing.json.gz").string()}}), "BAD_PATH"},
      {{{"installationId", "x"}, {"path", "nowhere"}}, "BAD_INSTALLATION"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(rig.run("cloud_backup_upload", c.args).value, error_json(c.code, false)) << c.args;
  // The refusals are made locally: no request, not even a token refresh, may leave for a file that
  // cannot be sent.
  EXPECT_TRUE(rig.service.requests().empty());
}

TEST(BackupCommands, PageSizeLimit) {
  CloudRig rig;
  rig.remember_sign_in();
  const fs::path dest = rig.root / "cloud/restore-in/big.json.gz";
  auto download = [&] {
    return rig.run("cloud_backup_download", args({{"accountKey", "k"}, {"dest", dest.string()}}));
  };
  // A plain page of exactly 64 MiB: {"data":{"hands":[],"pad":"xxx..."}}.
  const std::string frame = R"({"data":{"hands":[],"pad":""}})";
  // The frame is 30 bytes long, so 67,108,834 letters bring the page to exactly 67,108,864. The
  // assertion after this line guards that sum, since a page off by one would test the wrong side
  // of the limit.
  std::string page = R"({"data":{"hands":[],"pad":")" + std::string(67'108'864 - frame.size(), 'x') + "\"}}";
  ASSERT_EQ(page.size(), 67'108'864u);
  rig.service.script("GET", "/v1/backup/hands", Reply::raw(200, page, "application/json"));
  EXPECT_EQ(download().value, (nlohmann::json{{"hands", 0}, {"next_cursor", nullptr}, {"path", dest.string()}}));
  EXPECT_TRUE(fs::exists(dest));
  // Without this removal the page stored by the first download would still be there, and the check
  // that the refused one leaves no file would fail.
  fs::remove(dest);

  // A space after the closing brace is still valid JSON, so size is the one thing that can get
  // this page refused.
  page += ' ';  // 67,108,865 bytes
  rig.service.script("GET", "/v1/backup/hands", Reply::raw(200, std::move(page), "application/json"));
  EXPECT_EQ(download().value, error_json("PAGE_TOO_LARGE", false));
  EXPECT_FALSE(fs::exists(dest));
}

TEST(BackupCommands, ManifestAndDelete) {
  CloudRig rig;
  rig.remember_sign_in();
  EXPECT_EQ(rig.run("cloud_backup_manifest", args({})).value, (nlohmann::json{{"accounts", nlohmann::json::array()},
                                                                              {"batches", 0},
                                                                              {"quota_bytes", fakes::FAKE_QUOTA_BYTES},
                                                                              {"total_bytes", 0}}));
  // A DELETE is sent again after an expired token just as an upload is, and the loop below checks
  // that the second try repeats the confirming body and not just the address.
  rig.service.script("DELETE", "/v1/backup", Reply::error(401, "TOKEN_EXPIRED"));
  EXPECT_EQ(rig.run("cloud_backup_delete", args({})).value, (nlohmann::json{{"deleted", 0}, {"deleted_hands", 0}}));
  const auto deletes = rig.service.requests_to("/v1/backup");
  ASSERT_EQ(deletes.size(), 2u);
  for (const auto& r : deletes) {
    EXPECT_EQ(r.body, R"({"confirm":"DELETE"})");
    EXPECT_EQ(r.header("Content-Type"), "application/json");
  }
  // A refusal from the service keeps its code, its retry flag and its HTTP status. Errors found
  // locally, such as BAD_PATH, are built without a status.
  rig.service.script("GET", "/v1/backup/manifest", Reply::error(429, "RATE_LIMITED", true));
  EXPECT_EQ(rig.run("cloud_backup_manifest", args({})).value, error_json("RATE_LIMITED", true, 429));
}

TEST(BackupCommands, DownloadQueryAndAnswer) {
  CloudRig rig;
  rig.remember_sign_in();
  const std::string dest = (rig.root / "cloud/restore-in/p0.json.gz").string();
  // A service whose cursors are texts of its own, answering plain pages that
  // name the account they were asked for.
  rig.service.route("GET", "/v1/backup/hands", [](const fakes::RecordedRequest& r) {
    // Cutting at the first ampersand is sound because one inside the account key arrives encoded
    // as %26. For "account_key=k%2B1+%26&cursor=..." the first part decodes to "k+1 &".
    const std::string first = r.query.substr(0, r.query.find('&'));
    const bool paged = r.query.find("&cursor=") != std::string::npos;
    return Reply::data({{"account_key", fakes::form_decode(first.substr(first.find('=') + 1))},
                        {"hands", {"h1", "h2"}},
                        {"next_cursor", paged ? nlohmann::json(nullptr) : nlohmann::json("page-2")}});
  });
  struct Case {
    std::optional<nlohmann::json> cursor;
    std::string query;
    nlohmann::json next;
  };
  // Queries are form encoded: a plus becomes %2B, a space becomes a plus and an ampersand %26. A
  // cursor that is left out, null or empty means the first page and adds no parameter, so those
  // three rows share one query and get "page-2" back. The last row sends a cursor and therefore
  // gets null as the next one.
  const Case cases[] = {
      {std::nullopt, "account_key=k%2B1+%26", "page-2"},
      {nlohmann::json(nullptr), "account_key=k%2B1+%26", "page-2"},
      {nlohmann::json(""), "account_key=k%2B1+%26", "page-2"},
      {nlohmann::json("a+b&c"), "account_key=k%2B1+%26&cursor=a%2Bb%26c", nullptr},
  };
  for (const auto& c : cases) {
    rig.service.clear_requests();
    auto a = args({{"accountKey", "k+1 &"}, {"dest", dest}});
    // The optional keeps a cursor key that is absent apart from one that is present with null;
    // both must be accepted.
    if (c.cursor) a["cursor"] = *c.cursor;
    auto answer = rig.run("cloud_backup_download", a);
    EXPECT_EQ(answer.value, (nlohmann::json{{"hands", 2}, {"next_cursor", c.next}, {"path", dest}}));
    EXPECT_EQ(rig.service.requests_to("/v1/backup/hands").at(0).query, c.query);
    // A plain page is stored as the gzip of its data.
    const auto stored = normalize_page(read_file(dest));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->data["account_key"], "k+1 &");
    // This compares compressed bytes, so it relies on gzip_bytes giving the same output for the
    // same text.
    EXPECT_EQ(read_file(dest), *gzip_bytes(write_json(stored->data)));
  }
  // A cursor of the wrong type fails while the arguments are read, so the answer is a plain
  // sentence and not the error object that the other failures give.
  EXPECT_EQ(rig.run("cloud_backup_download", args({{"accountKey", "k"}, {"cursor", 5}, {"dest", dest}})).value,
            "invalid args `cursor` for command `cloud_backup_download`: invalid type: integer, expected a string");
}

TEST(BackupCommands, BackedUpHandsComeBackPageByPage) {
  CloudRig rig;
  rig.remember_sign_in();
  // Two hands a page make the five hands of acc-1 need three pages, the last holding one.
  rig.account.set_backup_page_hands(2);
  const auto batch = [](const char* id, const char* account, std::initializer_list<const char*> hands) {
    nlohmann::json b{{"account_key", account}, {"batch_id", id}, {"hands", nlohmann::json::array()}};
    for (const char* h : hands) b["hands"].push_back({{"hand_id", h}, {"net_bb", 1.5}});
    return fakes::gz::gzip(b.dump());
  };
  const auto upload = [&](const char* name, const std::string& bytes) {
    return rig.run("cloud_backup_upload", args({{"path", rig.exchange_file("backup-out", name, bytes).string()}}));
  };
  // Each hand is acknowledged; one sent again is a duplicate, not a second copy.
  EXPECT_EQ(upload("b1.json.gz", batch("b1", "acc-1", {"h1", "h2", "h3"})).value["account"],
            (nlohmann::json{{"account_key", "acc-1"}, {"hands", 3}}));
  // Batch b2 overlaps b1 in h3. The results keep the order of the batch and give each hand a
  // status, so the sender can tell which hands were new.
  const auto second = upload("b2.json.gz", batch("b2", "acc-1", {"h3", "h4", "h5"})).value;
  EXPECT_EQ(second["results"], nlohmann::json::parse(R"([{"hand_id":"h3","status":"duplicate"},
      {"hand_id":"h4","status":"stored"},{"hand_id":"h5","status":"stored"}])"));
  EXPECT_EQ(upload("b3.json.gz", batch("b3", "acc-2", {"x1"})).value["account"]["hands"], 1);
  // A batch with hands but no account is refused.
  EXPECT_EQ(upload("b4.json.gz", fakes::gz::gzip(R"({"hands":[{"hand_id":"z"}]})")).value,
            error_json("BAD_BATCH", false, 400));

  // The account acc-1 got 3 + 3 hands, of which h3 came twice, so it counts 5. The refused b4
  // leaves no trace: there are two accounts, not three.
  const auto manifest = rig.run("cloud_backup_manifest", args({})).value;
  ASSERT_EQ(manifest["accounts"].size(), 2u) << manifest;
  EXPECT_EQ(manifest["accounts"][0]["account_key"], "acc-1");
  EXPECT_EQ(manifest["accounts"][0]["hands"], 5);
  EXPECT_EQ(manifest["accounts"][1]["hands"], 1);
  EXPECT_EQ(manifest["quota_bytes"], fakes::FAKE_QUOTA_BYTES);
  EXPECT_GT(manifest["total_bytes"].get<std::uint64_t>(), 0u);

  // Pages of two hands, the cursor of each leading to the next; the last has none.
  std::vector<std::string> hands;
  nlohmann::json cursor = nullptr;
  // Three rounds are enough here. The bound of ten stops a cursor that never becomes null from
  // looping forever, and the comparison of hands after the loop would then fail.
  for (int page = 0; page < 10; ++page) {
    const fs::path dest = rig.root / ("cloud/restore-in/a0-p" + std::to_string(page) + ".json.gz");
    auto a = args({{"accountKey", "acc-1"}, {"dest", dest.string()}});
    if (!cursor.is_null()) a["cursor"] = cursor;
    const auto answer = rig.run("cloud_backup_download", a).value;
    const auto stored = normalize_page(read_file(dest));
    ASSERT_TRUE(stored) << answer;
    for (const auto& h : stored->data["hands"]) hands.push_back(h["hand_id"]);
    EXPECT_EQ(answer["hands"], stored->data["hands"].size());
    cursor = answer["next_cursor"];
    if (cursor.is_null()) break;
  }
  EXPECT_EQ(hands, (std::vector<std::string>{"h1", "h2", "h3", "h4", "h5"}));
  // An account the service does not know is answered with an empty page, not an error, while a
  // cursor it did not hand out is refused with its own 400 code.
  const fs::path other = rig.root / "cloud/restore-in/none.json.gz";
  EXPECT_EQ(rig.run("cloud_backup_download", args({{"accountKey", "acc-9"}, {"dest", other.string()}})).value,
            (nlohmann::json{{"hands", 0}, {"next_cursor", nullptr}, {"path", other.string()}}));
  EXPECT_EQ(rig.run("cloud_backup_download", args({{"accountKey", "acc-1"}, {"cursor", "x"}, {"dest", other.string()}}))
                .value,
            error_json("BAD_CURSOR", false, 400));

  // Three batches were kept, b1 to b3, with 5 + 1 distinct hands; neither the duplicate h3 nor the
  // refused b4 is counted.
  EXPECT_EQ(rig.run("cloud_backup_delete", args({})).value, (nlohmann::json{{"deleted", 3}, {"deleted_hands", 6}}));
  EXPECT_EQ(rig.run("cloud_backup_manifest", args({})).value["accounts"], nlohmann::json::array());
}

TEST(BackupCommands, DownloadedPagesAndTheirFailures) {
  CloudRig rig;
  rig.remember_sign_in();
  const fs::path dest = rig.root / "cloud/restore-in/p1.json.gz";
  auto download = [&] {
    return rig.run("cloud_backup_download", args({{"accountKey", "k"}, {"dest", dest.string()}}));
  };
  // A gzip page is stored byte for byte, envelope and all.
  const std::string gz = fakes::gz::gzip(R"({"data":{"hands":[1,2,3],"next_cursor":7}})");
  rig.service.script("GET", "/v1/backup/hands", Reply::raw(200, gz, "application/gzip"));
  // The count is the length of the hands array in the unpacked page. The cursor is passed on with
  // its JSON type, here the number 7.
  EXPECT_EQ(download().value, (nlohmann::json{{"hands", 3}, {"next_cursor", 7}, {"path", dest.string()}}));
  EXPECT_EQ(read_file(dest), gz);
  // Data without a hands member still makes a good page: it is stored, counts as zero hands and
  // has no next cursor.
  rig.service.script("GET", "/v1/backup/hands", Reply::data({{"other", true}}));
  EXPECT_EQ(download().value, (nlohmann::json{{"hands", 0}, {"next_cursor", nullptr}, {"path", dest.string()}}));

  fs::remove(dest);
  Reply cut = Reply::data({{"hands", {1, 2}}});
  // The connection closes after five bytes of the body. Although a 200 had begun, the answer is
  // OFFLINE with the retry flag set, since the page never arrived whole.
  cut.close_after_body_bytes = 5;
  struct Case {
    Reply reply;
    nlohmann::json error;
  };
  // The status is reported when the service refused, as in the 404 and 502 rows. A 200 whose body
  // cannot be used, through a bad checksum or text that is not JSON, gives BAD_RESPONSE without
  // one.
  const Case cases[] = {
      {Reply::error(404, "NO_BACKUP"), error_json("NO_BACKUP", false, 404)},
      {Reply::raw(502, "<html>", "text/html"), error_json("BAD_RESPONSE", false, 502)},
      {cut, error_json("OFFLINE", true)},
      {Reply::raw(200, fakes::gz::with_bad_crc("{}"), "application/gzip"), error_json("BAD_RESPONSE", false)},
      {Reply::raw(200, "not json", "text/plain"), error_json("BAD_RESPONSE", false)},
  };
  for (const auto& c : cases) {
    rig.service.script("GET", "/v1/backup/hands", c.reply);
    EXPECT_EQ(download().value, c.error);
    // A failed download must leave nothing behind. The file was removed before the loop, so one
    // found here would have been written by a failure.
    EXPECT_FALSE(fs::exists(dest)) << c.error;
  }
  // The destination's folder must be the right one; the file need not exist.
  EXPECT_EQ(rig.run("cloud_backup_download",
                    args({{"accountKey", "k"}, {"dest", (rig.root / "cloud/notes-in/p.json.gz").string()}}))
                .value,
            error_json("BAD_PATH", false));
}

TEST(NotesCommands, RequestListDownloadCancel) {
  CloudRig rig;
  rig.remember_sign_in();
  const auto submit = [&](const char* name, const std::string& body) {
    return rig.run("cloud_notes_request",
                   args({{"path", rig.exchange_file("notes-out", name, fakes::gz::gzip(body)).string()}}));
  };
  // The service keeps the worker's request id.
  const std::string id = "0000abcd-0000-4000-8000-00000000000a";
  auto submitted = submit("r1.json.gz", R"({"request_id":")" + id +
                                            R"(","opponents":[{"nickname":"p1","brand":"b"},)"
                                            R"({"nickname":"p2","brand":"b","hands":[{},{}]}]})");
  ASSERT_TRUE(submitted.ok) << submitted.value;
  EXPECT_EQ(submitted.value["request_id"], id);
  EXPECT_EQ(rig.service.requests_to("/v1/notes/requests").at(0).header("Content-Type"), "application/gzip");
  auto listed = rig.run("cloud_notes_requests", args({}));
  ASSERT_EQ(listed.value["requests"].size(), 1u) << listed.value;
  EXPECT_EQ(listed.value["requests"][0]["status"], "queued");
  // The listing names each opponent with a status of its own and leaves out the hands that were
  // sent for p2.
  EXPECT_EQ(listed.value["requests"][0]["opponents"],
            nlohmann::json::parse(R"([{"brand":"b","nickname":"p1","status":"queued"},
                                      {"brand":"b","nickname":"p2","status":"queued"}])"));

  // Nothing is written yet; once the service has written them, both notes come.
  const fs::path dest = rig.root / "cloud/notes-in/n1.json.gz";
  auto download = [&] { return rig.run("cloud_notes_download", args({{"requestId", id}, {"dest", dest.string()}})); };
  // Asking too early is no error: the answer is a count of zero, and the caller can ask again
  // later with the same id and destination.
  EXPECT_EQ(download().value, (nlohmann::json{{"notes", 0}, {"path", dest.string()}}));
  EXPECT_EQ(rig.account.complete_notes_requests(), 1);
  EXPECT_EQ(rig.run("cloud_notes_requests", args({})).value["requests"][0]["status"], "done");
  EXPECT_EQ(download().value, (nlohmann::json{{"notes", 2}, {"path", dest.string()}}));
  EXPECT_EQ(rig.service.requests().back().target, "/v1/notes/requests/" + id + "/notes?spot_tips=1");
  EXPECT_TRUE(fs::exists(dest));
  // Written requests cannot be withdrawn.
  EXPECT_EQ(rig.run("cloud_notes_cancel", args({{"requestId", id}})).value, error_json("NOT_CANCELLABLE", false, 409));

  // A body the service cannot read still makes a request, with an id of its own.
  auto other = submit("r2.json.gz", R"({"players":["p1"]})");
  ASSERT_TRUE(other.ok) << other.value;
  const std::string other_id = other.value["request_id"];
  EXPECT_NE(other_id, id);
  EXPECT_EQ(rig.run("cloud_notes_cancel", args({{"requestId", other_id}})).value,
            (nlohmann::json{{"cancelled", true}, {"request_id", other_id}}));
  // The first cancel succeeded, yet the service still knows the request, so a second one is a 409
  // conflict. An id it never saw gives 404 instead.
  EXPECT_EQ(rig.run("cloud_notes_cancel", args({{"requestId", other_id}})).value,
            error_json("NOT_CANCELLABLE", false, 409));
  EXPECT_EQ(rig.run("cloud_notes_cancel", args({{"requestId", "00000000-0000-4000-8000-0000000000ff"}})).value,
            error_json("REQUEST_NOT_FOUND", false, 404));
  // An upper-case id is sent as given.
  const std::string upper = "ABCDEF00-0000-4000-8000-0000000000AB";
  // The answer is ignored because the service has no such request; what counts is that the path
  // holds the id with its case unchanged.
  rig.run("cloud_notes_cancel", args({{"requestId", upper}}));
  EXPECT_EQ(rig.service.requests().back().target, "/v1/notes/requests/" + upper);
}

TEST(NotesCommands, ChecksComeInTheirOrder) {
  CloudRig rig;
  rig.remember_sign_in();
  const std::string dest = (rig.root / "cloud/notes-in/n.json.gz").string();
  struct Case {
    const char* command;
    nlohmann::json args;
    const char* code;
  };
  // The request id is checked first, then the installation, then the path. An id passes with 32
  // hex digits and four dashes wherever they stand: the first row, with its dashes in front, gets
  // as far as BAD_INSTALLATION. Five dashes, three dashes or the letter g are refused, although
  // the installation is bad there too. The /tmp row has the right folder names under the wrong
  // root, so names alone do not make a path acceptable.
  const Case cases[] = {
      {"cloud_notes_download",
       {{"installationId", "x"}, {"requestId", "----0123456789abcdef0123456789abcdef"}, {"dest", "x"}},
       "BAD_INSTALLATION"},
      {"cloud_notes_download",
       {{"installationId", "x"}, {"requestId", "0123-4567-89ab-cdef-0123-456789abcdef"}, {"dest", dest}},
       "BAD_REQUEST_ID"},
      {"cloud_notes_cancel",
       {{"installationId", "x"}, {"requestId", "0123456789abcdef0123456789abcdef---"}},
       "BAD_REQUEST_ID"},
      {"cloud_notes_cancel",
       {{"installationId", "x"}, {"requestId", "0123456789abcdef0123456789abcdef-----"}},
       "BAD_REQUEST_ID"},
      {"cloud_notes_cancel",
       {{"installationId", "x"}, {"requestId", "0123456g-89ab-cdef-0123-456789abcdef"}},
       "BAD_REQUEST_ID"},
      {"cloud_notes_download",
       {{"installationId", kInstallation},
        {"requestId", "01234567-89ab-cdef-0123-456789abcdef"},
        {"dest", "/tmp/cloud/notes-in/n.json.gz"}},
       "BAD_PATH"},
      {"cloud_notes_request", {{"installationId", "x"}, {"path", "x"}}, "BAD_INSTALLATION"},
      {"cloud_notes_request",
       {{"installationId", kInstallation}, {"path", rig.exchange_file("backup-out", "r.json.gz", "x").string()}},
       "BAD_PATH"},
      {"cloud_notes_request",
       {{"installationId", kInstallation}, {"path", sparse_file(rig, "notes-out", "big.json.gz", 26'214'401).string()}},
       "REQUEST_TOO_LARGE"},
      {"cloud_notes_requests", {{"installationId", "x"}}, "BAD_INSTALLATION"},
  };
  for (const auto& c : cases) EXPECT_EQ(rig.run(c.command, c.args).value, error_json(c.code, false)) << c.args;
  EXPECT_TRUE(rig.service.requests().empty());
}

TEST(NotesCommands, RequestFileOfTheLimitIsSent) {
  CloudRig rig;
  rig.remember_sign_in();
  // 25 MiB, the most a notes request may hold (one byte more: see above).
  const fs::path file = sparse_file(rig, "notes-out", "full.json.gz", 26'214'400);
  EXPECT_TRUE(rig.run("cloud_notes_request", args({{"path", file.string()}})).ok);
  EXPECT_EQ(rig.service.requests_to("/v1/notes/requests").at(0).body.size(), 26'214'400u);
}

TEST(NotesCommands, PageSizeLimit) {
  CloudRig rig;
  rig.remember_sign_in();
  const std::string id = "01234567-89ab-cdef-0123-456789abcdef";
  const std::string route = "/v1/notes/requests/" + id + "/notes";
  const fs::path dest = rig.root / "cloud/notes-in/big.json.gz";
  // A plain page of exactly the limit: {"data":{"pad":"xxx..."}}.
  const std::string frame = R"({"data":{"pad":""}})";
  // The frame takes 19 bytes, leaving 8,388,589 for the padding. As the data has no notes member,
  // the accepted page counts zero notes.
  const std::string at_limit = R"({"data":{"pad":")" + std::string(8'388'608 - frame.size(), 'x') + "\"}}";
  ASSERT_EQ(at_limit.size(), 8'388'608u);  // 8 MiB
  rig.service.script("GET", route, Reply::raw(200, at_limit, "application/json"));
  EXPECT_EQ(rig.run("cloud_notes_download", args({{"requestId", id}, {"dest", dest.string()}})).value,
            (nlohmann::json{{"notes", 0}, {"path", dest.string()}}));
  fs::remove(dest);
  // The added space keeps the JSON valid and brings the page to 8,388,609 bytes, one over the
  // limit.
  rig.service.script("GET", route, Reply::raw(200, at_limit + " ", "application/json"));
  EXPECT_EQ(rig.run("cloud_notes_download", args({{"requestId", id}, {"dest", dest.string()}})).value,
            error_json("PAGE_TOO_LARGE", false));
  EXPECT_FALSE(fs::exists(dest));
}

}  // namespace
}  // namespace fc::cloud
