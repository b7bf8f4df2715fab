// Math equality, curves, the eased move, random draws and the log.
#include <gtest/gtest.h>

#include <thread>

#include "platform/curve.h"
#include "platform/eased_move.h"
#include "platform/log.h"
#include "platform/math.h"
#include "platform/random.h"

using namespace platform;

TEST(Math, EqualityIsSquaredDistanceBelowTenToTheMinusTen) {
    EXPECT_EQ((Vector3{1, 2, 3}), (Vector3{1, 2, 3.000009f}));  // 8.1e-11
    EXPECT_NE((Vector3{1, 2, 3}), (Vector3{1, 2, 3.00002f}));   // 4e-10
    EXPECT_EQ((Vector2{0, 0}), (Vector2{0.000007f, 0.000007f}));
    EXPECT_NE((Vector2{0, 0}), (Vector2{0.00001f, 0.00001f}));
    EXPECT_EQ(Color::from_bytes(255, 0, 0), Color::red());
    EXPECT_NE(Color::from_bytes(254, 0, 0), Color::red());
    EXPECT_EQ((Vector4{1, 1, 1, 1}), (Vector4{1, 1, 1, 1.000005f}));
}

TEST(Math, QuaternionRotatesAndRoundTripsEuler) {
    Quaternion q = Quaternion::euler(0, 90, 0);
    EXPECT_EQ((q * Vector3{0, 0, 1}), (Vector3{1, 0, 0}));
    EXPECT_EQ((Quaternion::angle_axis(90, {1, 0, 0}) * Vector3{0, 1, 0}), (Vector3{0, 0, 1}));
    Vector3 e = Quaternion::euler(30, 45, 60).euler_angles();
    EXPECT_NEAR(e.x, 30, 1e-3);
    EXPECT_NEAR(e.y, 45, 1e-3);
    EXPECT_NEAR(e.z, 60, 1e-3);
    EXPECT_EQ(q * q.inverse(), Quaternion::identity());
    Quaternion half = Quaternion::slerp(Quaternion::identity(), q, 0.5f);
    EXPECT_EQ(half, Quaternion::euler(0, 45, 0));
}

TEST(Curve, PassesThroughItsKeysWithTheirSlopesAndHoldsOutside) {
    Curve c({{0, 0, 0, 2}, {2, 1, 0, 0}, {2.5f, 0.5f, -3, 0}});
    // Through every key, and held at the end keys outside their range.
    EXPECT_FLOAT_EQ(c.evaluate(0), 0);
    EXPECT_FLOAT_EQ(c.evaluate(2), 1);
    EXPECT_FLOAT_EQ(c.evaluate(2.5f), 0.5f);
    EXPECT_FLOAT_EQ(c.evaluate(-5), 0);
    EXPECT_FLOAT_EQ(c.evaluate(7), 0.5f);
    // Leaving a key with its out tangent and arriving with its in tangent, measured.
    auto slope = [&](float t0, float t1) { return (c.evaluate(t1) - c.evaluate(t0)) / (t1 - t0); };
    EXPECT_NEAR(slope(0, 1e-3f), 2, 1e-2);
    EXPECT_NEAR(slope(2 - 1e-3f, 2), 0, 1e-2);
    EXPECT_NEAR(slope(2, 2 + 1e-3f), 0, 1e-2);
    EXPECT_NEAR(slope(2.5f - 1e-3f, 2.5f), -3, 2e-2);
    // Between flat keys the curve eases: it stays between them, rises all the way and is
    // symmetric about the middle, so it crosses half way at the midpoint.
    Curve flat({{0, 1, 0, 0}, {4, 3, 0, 0}});
    float previous = 1;
    for (float t = 0.25f; t < 4; t += 0.25f) {
        float v = flat.evaluate(t);
        EXPECT_GT(v, previous) << t;
        EXPECT_LT(v, 3) << t;
        EXPECT_NEAR(v - 1, 3 - flat.evaluate(4 - t), 1e-5) << t;
        previous = v;
    }
    EXPECT_FLOAT_EQ(flat.evaluate(2), 2);
    // Keys given out of order are sorted; no keys at all is a flat zero.
    EXPECT_FLOAT_EQ(Curve({{1, 3, 0, 0}, {0, 1, 0, 0}}).evaluate(-1), 1);
    EXPECT_FLOAT_EQ(Curve({{1, 3, 0, 0}, {0, 1, 0, 0}}).evaluate(5), 3);
    EXPECT_FLOAT_EQ(Curve().evaluate(0.3f), 0);
}

TEST(Curve, LinearIsAStraightLineAndEaseInOutStartsAndEndsSlowly) {
    Curve line = Curve::linear(0, 0, 2, 1);
    for (float t : {0.0f, 0.3f, 0.5f, 1.1f, 1.9f, 2.0f})
        EXPECT_NEAR(line.evaluate(t), t / 2, 1e-6) << t;
    Curve ease = Curve::ease_in_out(0, 0, 1, 1);
    EXPECT_FLOAT_EQ(ease.evaluate(0.5f), 0.5f);
    EXPECT_LT(ease.evaluate(0.1f), 0.1f);  // behind the straight line early on
    EXPECT_GT(ease.evaluate(0.9f), 0.9f);  // ahead of it late
    EXPECT_NEAR(ease.evaluate(1e-3f) / 1e-3f, 0, 1e-2);
    EXPECT_NEAR((1 - ease.evaluate(1 - 1e-3f)) / 1e-3f, 0, 1e-2);
}

TEST(EasedMove, ReachesTheTargetAndReportsIt) {
    Curve ramp = Curve::linear(0, 0, 1, 1);
    Vector3 pos{0, 0, 0};
    const Vector3 target{5.5f, 0, 0};
    EasedMove move;
    int frames = 0;
    while (!move.step(pos, target, 1.0f / 60, 0.25f, ramp)) {
        ASSERT_LT(++frames, 100);
        EXPECT_LT(pos.x, target.x);
    }
    EXPECT_EQ(frames + 1, 15);  // curve(i) reaches 1 once i >= 1: 0.25 s at 60 Hz
    EXPECT_EQ(pos, target);

    // A float move with a curve that only reaches 0.5 approaches but keeps going.
    float v = 0;
    EasedMove half;
    Curve capped = Curve::constant(0.5f);
    bool done = false;
    for (int i = 0; i < 10 && !done; ++i)
        done = half.step(v, 1.0f, 0.1f, 1.0f, capped);
    EXPECT_FALSE(done);
    EXPECT_NEAR(v, 1.0f - 1.0f / 1024, 1e-6);
}

TEST(Random, IntegerDrawExcludesUpperFloatDrawIncludesBoth) {
    random::seed(42);
    std::array<int, 3> seen{};
    for (int i = 0; i < 3000; ++i) {
        int v = random::range(12, 15);
        ASSERT_GE(v, 12);
        ASSERT_LT(v, 15);
        ++seen[v - 12];
    }
    for (int n : seen)
        EXPECT_GT(n, 800);
    EXPECT_EQ(random::range(5, 5), 5);
    EXPECT_EQ(random::range(5, 3), 5);
    EXPECT_EQ(random::range(-3, -2), -3);
    for (int i = 0; i < 1000; ++i) {
        float f = random::range(-1.0f, 1.0f);
        ASSERT_GE(f, -1.0f);
        ASSERT_LE(f, 1.0f);
    }
    EXPECT_FLOAT_EQ(random::range(2.0f, 2.0f), 2.0f);

    // Seeding repeats the sequence exactly.
    random::seed(7);
    std::vector<int> a;
    for (int i = 0; i < 20; ++i)
        a.push_back(random::range(0, 1000));
    random::seed(7);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(random::range(0, 1000), a[i]);
}

TEST(Log, SinksSeeEveryLineWithItsLevel) {
    LogCapture capture;
    std::vector<std::string> seen;
    int id = add_log_sink([&](LogLevel l, std::string_view t) {
        seen.push_back((l == LogLevel::Error ? "E " : "I ") + std::string(t));
    });
    log_info("hello");
    std::thread([] { log_error("from a thread"); }).join();
    remove_log_sink(id);
    log_info("after");
    EXPECT_EQ(seen, (std::vector<std::string>{"I hello", "E from a thread"}));
    EXPECT_EQ(capture.lines().size(), 3u);
    EXPECT_EQ(capture.errors(), 1);
    EXPECT_TRUE(capture.contains("thread"));
}
