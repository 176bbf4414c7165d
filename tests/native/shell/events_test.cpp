/*
 * Checks the hub that keeps event listeners and turns an event into JavaScript text, one script
 * per listener in the order they were added. Listening returns an id, which goes into the script
 * beside the callback number and is needed, together with the event's name, to stop listening.
 * Nothing is executed; the tests search the script text.
 */
#include "shell/events.h"

#include <gtest/gtest.h>

namespace fc::shell {
namespace {

TEST(EventHub, DeliversToEveryListenerOfTheEventOnly) {
  EventHub hub;
  auto a = hub.listen("worker://message", 7);
  hub.listen("worker://message", 9);
  hub.listen("worker://exit", 11);
  auto scripts = hub.delivery_scripts("worker://message", "line");
  ASSERT_EQ(scripts.size(), 2u);
  EXPECT_NE(scripts[0].find("runCallback(7," + std::to_string(a) + ","), std::string::npos);
  EXPECT_NE(scripts[0].find(R"({"event":"worker://message","payload":"line"})"), std::string::npos);
  EXPECT_NE(scripts[1].find("runCallback(9,"), std::string::npos);

  hub.unlisten("worker://message", a);
  EXPECT_EQ(hub.delivery_scripts("worker://message", nullptr).size(), 1u);
  hub.unlisten("worker://exit", a);  // another event's id: nothing happens
  EXPECT_EQ(hub.delivery_scripts("worker://exit", nullptr).size(), 1u);
  hub.clear();
  EXPECT_TRUE(hub.delivery_scripts("worker://message", nullptr).empty());
}

TEST(EventHub, PayloadTextCannotBreakOutOfTheScript) {
  EventHub hub;
  hub.listen("worker://message", 1);
  // Invalid UTF-8 and quotes arrive as JSON text, never as script.
  auto scripts = hub.delivery_scripts("worker://message", std::string("\");alert(1);//\xff"));
  ASSERT_EQ(scripts.size(), 1u);
  // The quote from the payload appears behind a backslash, so the JSON string goes on and the
  // alert stays text.
  EXPECT_NE(scripts[0].find(R"(\");alert(1);//)"), std::string::npos);
  EXPECT_EQ(scripts[0].find('\xff'), std::string::npos);
}

TEST(EventNames, Rule) {
  for (const char* ok : {"worker://message", "worker://exit", "drag-drop", "a_b:c"})
    EXPECT_TRUE(is_valid_event_name(ok));
  // Empty names, spaces, quotes and letters outside ASCII are refused.
  for (const char* bad : {"", "a b", "x\");", "ä"}) EXPECT_FALSE(is_valid_event_name(bad));
}

}  // namespace
}  // namespace fc::shell
