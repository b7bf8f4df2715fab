// Host-to-scene messages: any thread posts, the main thread delivers at the next frame.
#include <gtest/gtest.h>

#include <thread>

#include "platform/engine.h"
#include "tests/platform/probe.h"

using platform::GameObject;
using test::EngineTest;
using test::Probe;
using Journal = std::vector<std::string>;

TEST_F(EngineTest, MessagesFromOtherThreadsArriveNextFrameInOrder) {
    GameObject& r = GameObject::create("SefiReceive");
    r.add_component<Probe>("r");
    r.add_component<Probe>("r2");  // every component with the method gets it
    frames(1);
    take_journal();

    std::thread host([&] {
        for (int i = 0; i < 50; ++i)
            engine.post_message({"SefiReceive", "Echo", "{\"type\":" + std::to_string(i) + "}"});
    });
    host.join();
    EXPECT_TRUE(take_journal().empty());  // nothing happens between frames
    frames(1);
    Journal j = take_journal();
    ASSERT_EQ(j.size(), 102u);  // 50 messages x 2 components, then the two updates
    for (int i = 0; i < 50; ++i) {
        std::string text = "Echo {\"type\":" + std::to_string(i) + "}";
        EXPECT_EQ(j[2 * i], "r " + text);
        EXPECT_EQ(j[2 * i + 1], "r2 " + text);
    }
    EXPECT_EQ(j[100], "r update");
    EXPECT_EQ(j[101], "r2 update");
}

TEST_F(EngineTest, BadMessagesAreLoggedAndChangeNothing) {
    GameObject& r = GameObject::create("SefiReceive");
    r.add_component<Probe>("r");
    GameObject& hidden = GameObject::create("Hidden");
    hidden.add_component<Probe>("h");
    hidden.set_active(false);
    frames(1);
    take_journal();

    engine.post_message({"Nobody", "Echo", "x"});
    engine.post_message({"SefiReceive", "NoSuchMethod", "x"});
    engine.post_message({"Hidden", "Echo", "x"});
    engine.post_message({"SefiReceive", "Ping", "ignored"});
    frames(1);
    EXPECT_EQ(take_journal(), (Journal{"r Ping", "r update"}));
    EXPECT_EQ(log.errors(), 3);
    EXPECT_TRUE(log.contains("no active object named \"Nobody\""));
    EXPECT_TRUE(log.contains("has no method \"NoSuchMethod\""));
}
