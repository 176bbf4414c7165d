// fc_fake_cloud_service: the fake cloud service as a program of its own, for
// end-to-end tests of the real program. Built only with the tests.
//
//   fc_fake_cloud_service [--page-hands N]
//     Serves HTTPS on 127.0.0.1 with an ephemeral port, its certificate
//     signed by a CA made at start. Prints one JSON line to standard output,
//     {"base_url": "https://127.0.0.1:<port>", "ca_file": "<PEM path>"}, then
//     serves until its standard input closes or it gets SIGTERM or SIGINT
//     (the CA file is removed then), and lists the requests it answered on
//     standard error. Besides the service's /v1 routes it answers control routes
//     that only this fake has, without a bearer:
//       GET  /_fake/state           what the service holds (see state())
//       POST /_fake/notes/complete  writes every open notes request, or only
//                                   {"request_id": id}; answers {"completed": n}
//       POST /_fake/backup/seed     {"accounts": {account_key: hands, ...},
//                                   "page_hands": n}: replaces the backup with
//                                   made-up hands, n of them per page; answers
//                                   {"seeded": hands in all}
//
//   fc_fake_cloud_service --ca-file FILE --browse URI
//     A browser that signs the user in at once: fetches URI (a sign-in start
//     address of the fake, trusting FILE), takes the redirect it answers and
//     calls the program's loopback callback. Exits 0 when the callback
//     answered, 1 otherwise. Made to be a test desktop's https handler.

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <map>
#include <string>
#include <string_view>
#include <thread>

#include <nlohmann/json.hpp>

#include "cloud_service/fake_account.h"
#include "cloud_service/fake_cloud.h"
#include "cloud_service/test_browser.h"

namespace {

using fc::fakes::FakeAccountService;
using fc::fakes::FakeCloud;
using fc::fakes::RecordedRequest;
using fc::fakes::Reply;

int usage() {
  std::cerr << "usage: fc_fake_cloud_service [--page-hands N]\n"
               "       fc_fake_cloud_service --ca-file FILE --browse URI\n";
  return 2;
}

int browse(const std::string& ca_file, const std::string& uri) {
  const fc::fakes::TestBrowser browser(fc::fakes::TestBrowser::Mode::Record, ca_file);
  const std::string answer = browser.follow(uri);
  std::cerr << "fake browser: " << uri << " -> " << (answer.empty() ? "no answer" : answer.substr(0, answer.find('\r')))
            << "\n";
  return answer.empty() ? 1 : 0;
}

int serve(std::size_t page_hands) {
  // SIGTERM and SIGINT are taken by sigwait below; every thread inherits the mask.
  sigset_t stop_signals;
  sigemptyset(&stop_signals);
  sigaddset(&stop_signals, SIGTERM);
  sigaddset(&stop_signals, SIGINT);
  pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);

  FakeCloud cloud;
  FakeAccountService account(cloud);
  account.set_backup_page_hands(page_hands);

  cloud.route("GET", "/_fake/state", [&account](const RecordedRequest&) { return Reply::json(account.state()); });
  cloud.route("POST", "/_fake/notes/complete", [&account](const RecordedRequest& r) {
    const auto body = nlohmann::json::parse(r.body.empty() ? "{}" : r.body, nullptr, false);
    std::string id;
    if (body.is_object() && body.contains("request_id") && body["request_id"].is_string()) id = body["request_id"];
    return Reply::json({{"completed", account.complete_notes_requests(id)}});
  });

  cloud.route("POST", "/_fake/backup/seed", [&account](const RecordedRequest& r) {
    const auto body = nlohmann::json::parse(r.body, nullptr, false);
    if (!body.is_object() || !body.contains("accounts") || !body["accounts"].is_object()) {
      return Reply::error(400, "BAD_SEED", false);
    }
    std::map<std::string, std::size_t> hands;
    std::size_t seeded = 0;
    for (const auto& [key, count] : body["accounts"].items()) {
      if (!count.is_number_unsigned()) return Reply::error(400, "BAD_SEED", false);
      hands[key] = count.get<std::size_t>();
      seeded += hands[key];
    }
    if (body.contains("page_hands")) {
      if (!body["page_hands"].is_number_unsigned()) return Reply::error(400, "BAD_SEED", false);
      account.set_backup_page_hands(body["page_hands"].get<std::size_t>());
    }
    account.seed_backup(hands);
    return Reply::json({{"seeded", seeded}});
  });

  std::cout << nlohmann::json{{"base_url", cloud.base_url()}, {"ca_file", FakeCloud::ca_file()}}.dump() << std::endl;

  // Standard input closing (the test that started us ended) stops the service too.
  std::thread([] {
    char buf[256];
    while (::read(STDIN_FILENO, buf, sizeof buf) > 0) {
    }
    ::kill(::getpid(), SIGTERM);
  }).detach();

  int signal_number = 0;
  sigwait(&stop_signals, &signal_number);
  for (const auto& r : cloud.requests()) std::cerr << "fake cloud: " << r.method << " " << r.target << "\n";
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::string ca_file;
  std::string uri;
  std::size_t page_hands = 500;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    const bool has_value = i + 1 < argc;
    if (arg == "--ca-file" && has_value) {
      ca_file = argv[++i];
    } else if (arg == "--browse" && has_value) {
      uri = argv[++i];
    } else if (arg == "--page-hands" && has_value) {
      const std::string_view value = argv[++i];
      const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), page_hands);
      if (ec != std::errc() || end != value.data() + value.size() || page_hands == 0) return usage();
    } else {
      return usage();
    }
  }
  if (!uri.empty()) return ca_file.empty() ? usage() : browse(ca_file, uri);
  if (!ca_file.empty()) return usage();
  return serve(page_hands);
}
