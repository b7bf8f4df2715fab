// Host-to-scene messages: any thread posts, also while a frame runs; the main thread
// delivers them at the start of the next frame.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <set>
#include <thread>

#include "platform/engine.h"
#include "tests/platform/probe.h"

using platform::GameObject;
using test::EngineTest;
using test::Probe;
using Journal = std::vector<std::string>;

namespace {

// Posts one message from another thread while its own frame update runs.
class MidFramePoster : public platform::Component {
  public:
    bool armed = false;
    void update() override {
        if (!armed) return;
        armed = false;
        test::journal().push_back("posted");
        std::thread([] {
            platform::engine().post_message({"SefiReceive", "Echo", "from the host"});
        }).join();
    }
};

// Receives numbered messages and notes the phase and frame each one arrives in.
class Receiver : public platform::BoundComponent<Receiver> {
  public:
    static void bind(platform::BindTable& t) { t.bind("Number", &Receiver::Number); }
    std::vector<int> numbers;
    bool outside_message_phase = false;
    std::set<int64_t> frames;
    std::atomic<int> received{0};
    void Number(const std::string& text) {
        numbers.push_back(std::stoi(text));
        ++received;
        auto& e = platform::engine();
        outside_message_phase |= e.phase() != platform::FramePhase::Messages;
        frames.insert(e.clock().frame_count());
    }
};

}  // namespace

TEST_F(EngineTest, AMessagePostedWhileAFrameRunsArrivesAtTheStartOfTheNext) {
    GameObject& r = GameObject::create("SefiReceive");
    r.add_component<Probe>("r");
    r.add_component<Probe>("r2");  // every component with the method gets it
    auto& poster = GameObject::create("Host").add_component<MidFramePoster>();
    frames(1);
    take_journal();

    poster.armed = true;
    frames(1);
    EXPECT_EQ(take_journal(), (Journal{"r update", "r2 update", "posted"}));  // not yet
    frames(1);
    EXPECT_EQ(take_journal(),
              (Journal{"r Echo from the host", "r2 Echo from the host", "r update", "r2 update"}));
    frames(1);
    EXPECT_EQ(take_journal(), (Journal{"r update", "r2 update"}));  // delivered once
}

TEST_F(EngineTest, MessagesPostedAcrossManyFramesArriveOnceEachInOrder) {
    GameObject& r = GameObject::create("SefiReceive");
    Receiver& rx = r.add_component<Receiver>();
    frames(1);

    // The host posts in bursts while frames run, so that posting and frames overlap; each
    // burst waits until the previous one has arrived, so the last messages of two bursts
    // never share a frame.
    constexpr int kBursts = 40, kPerBurst = 50;
    std::atomic<bool> stuck{false};
    std::thread host([&] {
        int n = 0;
        for (int burst = 0; burst < kBursts; ++burst) {
            for (int i = 0; i < kPerBurst; ++i, ++n)
                engine.post_message({"SefiReceive", "Number", std::to_string(n)});
            auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while (rx.received.load() < n) {
                if (std::chrono::steady_clock::now() > give_up) {
                    stuck = true;
                    return;
                }
                std::this_thread::yield();
            }
        }
    });
    // Frames run until everything has come (the clock only guards against a hang).
    auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (static_cast<int>(rx.numbers.size()) < kBursts * kPerBurst && !stuck &&
           std::chrono::steady_clock::now() < give_up)
        frames(1);
    host.join();
    frames(1);
    ASSERT_FALSE(stuck);
    ASSERT_EQ(rx.numbers.size(), size_t(kBursts * kPerBurst));
    for (int i = 0; i < kBursts * kPerBurst; ++i)
        ASSERT_EQ(rx.numbers[i], i);
    EXPECT_FALSE(rx.outside_message_phase);
    EXPECT_GE(rx.frames.size(), size_t(kBursts));  // they came over many frames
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
