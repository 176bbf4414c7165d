// The script queue: one script per page and turn, in the order things were
// sent, run in a bare JavaScript context with the page's bridge script.
#include "shell/script_queue.h"

#include <gtest/gtest.h>
#include <jsc/jsc.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "shell/bridge_script.h"
#include "shell/builtins.h"
#include "shell/events.h"
#include "shell/origin.h"

namespace fc::shell {
namespace {

// A page without a browser: the bridge script and listeners that write down
// what they get ("name:payload"); listener "A" throws on the payload "boom".
class Page {
 public:
  Page() : context_(jsc_context_new()) {
    run("var window = globalThis; window.location = {protocol: '" + std::string(kAppScheme) + ":', host: '" +
        std::string(kAppHost) +
        "'};"
        "window.webkit = {messageHandlers: {fc: {postMessage: function () { return Promise.resolve('{}'); }}}};"
        "var log = [];");
    run(bridge_script("key", "main"));
  }
  ~Page() { g_object_unref(context_); }
  Page(const Page&) = delete;
  Page& operator=(const Page&) = delete;

  std::uint32_t listener(const std::string& name, bool once = false) {
    return static_cast<std::uint32_t>(
        std::stoul(run("String(window.__FC_INTERNALS__.transformCallback(function (e) {"
                       "  if (e.payload === 'boom' && '" +
                       name + "' === 'A') throw new Error('boom');  log.push('" + name +
                       ":' + JSON.stringify(e.payload)); }, " + (once ? "true" : "false") + "))")));
  }

  // Runs `script`; answers its value as text, or "exception: ...".
  std::string run(const std::string& script) {
    JSCValue* value = jsc_context_evaluate(context_, script.data(), static_cast<gssize>(script.size()));
    std::string out;
    if (JSCException* e = jsc_context_get_exception(context_)) {
      out = std::string("exception: ") + jsc_exception_get_message(e);
      jsc_context_clear_exception(context_);
    } else if (value != nullptr && !jsc_value_is_undefined(value)) {
      char* text = jsc_value_to_string(value);
      out = text;
      g_free(text);
    }
    if (value != nullptr) g_object_unref(value);
    return out;
  }

  nlohmann::json log() { return nlohmann::json::parse(run("JSON.stringify(log)")); }

 private:
  JSCContext* context_;
};

TEST(ScriptQueue, OneScriptPerPageInOrderWithEveryListenersRule) {
  Page page;
  EventHub hub;
  hub.listen("worker://message", page.listener("A"), "main");
  hub.listen("worker://message", page.listener("B"), "main");
  hub.listen("worker://exit", page.listener("once", /*once=*/true), "main");
  hub.listen("worker://message", 99, "other");

  int wakes = 0;
  ScriptQueue queue([&] { ++wakes; });
  const ScriptRunner push = [&](const std::string& window, const std::string& script) { queue.push(window, script); };
  // Text that would end a list, a wrapped script, a string or a comment, were
  // it not escaped.
  const std::string tricky = "\"]);});}catch(_){}\n//</script>\u2028\\";
  queue_event(hub, queue, "worker://message", "1");
  queue_event(hub, queue, "worker://message", "boom");
  deliver_event(hub, push, "worker://message", "as a script", std::string("main"));
  queue_event(hub, queue, "worker://message", tricky);
  queue_event(hub, queue, "worker://exit", 0);
  queue_event(hub, queue, "worker://exit", 7);
  deliver_event(hub, push, "worker://message", "for the other window", std::string("other"));
  EXPECT_EQ(wakes, 1) << "one turn of the main loop for everything";

  const auto batches = queue.take();
  ASSERT_EQ(batches.size(), 2u);
  const auto& main = batches[0].window == "main" ? batches[0] : batches[1];
  EXPECT_EQ(main.window, "main");
  EXPECT_EQ(main.script.find("for the other window"), std::string::npos);

  EXPECT_EQ(page.run(main.script), "");
  const std::string tricky_json = nlohmann::json(tricky).dump();
  // In the order sent, calls and scripts alike. A throws on "boom": its own
  // delivery ends, every other one still happens; the once-listener has only
  // the first exit.
  EXPECT_EQ(page.log(), nlohmann::json({"A:\"1\"", "B:\"1\"", "B:\"boom\"", "A:\"as a script\"", "B:\"as a script\"",
                                        "A:" + tricky_json, "B:" + tricky_json, "once:0"}));
  queue.finished("main");
  queue.finished("other");
  EXPECT_EQ(queue.size(), 0u);
}

TEST(ScriptQueue, APageRunsOneBatchAtATime) {
  int wakes = 0;
  ScriptQueue queue([&] { ++wakes; });
  queue.push("main", "a();");
  ASSERT_EQ(queue.take().size(), 1u);
  queue.push("main", "b();");
  queue.push("main", "c();");
  EXPECT_EQ(wakes, 1) << "the page still runs its batch";
  EXPECT_TRUE(queue.take().empty());
  queue.finished("main");
  EXPECT_EQ(wakes, 2);
  const auto next = queue.take();
  ASSERT_EQ(next.size(), 1u);
  EXPECT_LT(next[0].script.find("b();"), next[0].script.find("c();"));
  queue.finished("main");
  EXPECT_EQ(wakes, 2) << "nothing waits";
  EXPECT_EQ(queue.size(), 0u);
}

TEST(ScriptQueue, RoomIsMadeByThePageRunningWhatWaits) {
  ScriptQueue queue([] {}, /*bound=*/100);
  queue.push("main", std::string(150, ' '));
  std::atomic<bool> through{false};
  std::thread producer([&] {
    queue.wait_for_room();
    through = true;
  });
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (queue.waiting() == 0 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  ASSERT_EQ(queue.waiting(), 1u);
  EXPECT_FALSE(through) << "the queue holds its bound";
  ASSERT_EQ(queue.take().size(), 1u);
  EXPECT_FALSE(through) << "a running batch still counts";
  queue.finished("main");
  producer.join();
  EXPECT_TRUE(through);
}

TEST(ScriptQueue, ClosingReleasesWhoWaitsAndDropsTheRest) {
  ScriptQueue queue([] {}, /*bound=*/10);
  queue.push("main", "a_long_script();");
  std::thread producer([&] { queue.wait_for_room(); });
  queue.close();
  producer.join();
  queue.push("main", "b();");
  EXPECT_TRUE(queue.take().empty());
  EXPECT_EQ(queue.size(), 0u);
}

}  // namespace
}  // namespace fc::shell
