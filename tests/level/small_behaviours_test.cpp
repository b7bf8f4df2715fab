// Spawn scaling, self-removal and spinning, through real frames.
#include <gtest/gtest.h>

#include "level/RotateAround.h"
#include "level/scaleAnimOnSapwn.h"
#include "level/selfDest.h"
#include "platform/random.h"
#include "tests/platform/probe.h"

using platform::Curve;
using platform::GameObject;
using platform::Vector3;
using test::EngineTest;

TEST_F(EngineTest, SelfDestRemovesItsObjectAfterItsTime) {
    GameObject& fx = GameObject::create("Confetti");
    GameObject::create("spark", &fx);
    fx.add_component<level::selfDest>().time_ = 0.5f;
    platform::Ref<GameObject> ref = fx;
    frames(30);  // starts on frame 1, so 0.5 s later is frame 31
    EXPECT_TRUE(ref);
    frames(1);
    EXPECT_FALSE(ref);
}

TEST_F(EngineTest, RotateAroundTurnsAtItsSpeedInGameTime) {
    GameObject& o = GameObject::create("blade");
    o.add_component<level::RotateAround>().RotateSpeed = 90;
    frames(1);  // the first update turns by one frame too
    for (float dt : {1.0f / 60, 1.0f / 20}) {
        platform::Quaternion before = o.transform().rotation();
        float elapsed = 0;
        while (elapsed < 1.0f - 1e-4f) {
            engine.step(dt);
            elapsed += dt;
        }
        // A quarter turn: forward now points where right was.
        Vector3 right = before * Vector3{1, 0, 0};
        Vector3 now = o.transform().rotation() * Vector3{0, 0, 1};
        EXPECT_NEAR(now.x, right.x, 1e-3);
        EXPECT_NEAR(now.z, right.z, 1e-3);
    }
    engine.clock().set_time_scale(0);
    platform::Quaternion frozen = o.transform().rotation();
    frames(30);
    EXPECT_EQ(o.transform().rotation(), frozen);
}

TEST_F(EngineTest, ScaleAnimDrawsItsDurationAndCurveThenSettles) {
    platform::random::seed(9);
    const Curve never = Curve::constant(0), ramp = Curve::linear(0, 0, 1, 1);
    for (int i = 0; i < 50; ++i) {
        GameObject& o = GameObject::create("flower");
        o.transform().local_scale = {0, 0, 0};
        auto& s = o.add_component<level::scaleAnimOnSapwn>();
        s.TimeNeeded = 3;
        s.Curve_ = {never, ramp};  // entry 0 is never chosen
        frames(1);
        EXPECT_GE(s.TimeNeeded, 1.0f);
        EXPECT_LE(s.TimeNeeded, 5.0f);
        EXPECT_GT(o.transform().local_scale.x, 0.0f);
    }
    // Taken up again and again, it grows anew each time from its first size, its duration
    // drawn around the authored one, not around the last draw.
    GameObject& kept = GameObject::create("kept");
    kept.transform().local_scale = {0, 0, 0};
    auto& k = kept.add_component<level::scaleAnimOnSapwn>();
    k.TimeNeeded = 0.2f;
    k.Curve_ = {never, ramp};
    for (int round = 0; round < 30; ++round) {
        frames(40);
        ASSERT_EQ(kept.transform().local_scale, (Vector3{0.8f, 0.8f, 0.8f})) << round;
        ASSERT_GE(k.TimeNeeded, 0.2f / 3) << round;
        ASSERT_LE(k.TimeNeeded, 0.2f * 5 / 3) << round;
        platform::engine().rearm(kept, {}, platform::Quaternion{});
        EXPECT_EQ(kept.transform().local_scale, (Vector3{0, 0, 0}));
    }
    GameObject& o = GameObject::create("quick");
    o.transform().local_scale = {0.2f, 0.2f, 0.2f};
    auto& s = o.add_component<level::scaleAnimOnSapwn>();
    s.TimeNeeded = 0.3f;
    s.Curve_ = {never, ramp};
    frames(40);  // at most 0.5 s
    EXPECT_EQ(o.transform().local_scale, (Vector3{0.8f, 0.8f, 0.8f}));
}
