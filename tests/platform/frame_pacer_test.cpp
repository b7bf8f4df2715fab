// The window's pacer: presenting that returns at once hands the pacing to its timer, and a
// frame on the timer is presented on the display's schedule, never sooner.
#include "platform/frame_pacer.h"

#include <gtest/gtest.h>

#include <chrono>

using platform::FramePacer;

TEST(FramePacer, PresentingThatNeverWaitsHandsThePacingToTheTimer) {
    FramePacer pacer(false);
    // A swap that waits for the display: frames a refresh apart (a 2 ms display here, so
    // that the test is quick) keep the timer off.
    for (int i = 0; i < 40; ++i) {
        pacer.before_present(2);
        auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(2);
        while (std::chrono::steady_clock::now() < until) {
        }
        EXPECT_FALSE(pacer.after_present(2));
    }
    EXPECT_FALSE(pacer.timer());
    // One that returns at once, on a 60 Hz display: twenty such frames in a row and the
    // timer takes over, saying so once.
    int switched = 0;
    for (int i = 0; i < 25; ++i)
        switched += pacer.after_present(1000.0 / 60);
    EXPECT_EQ(switched, 1);
    EXPECT_TRUE(pacer.timer());

    // On the timer, frames are shown a refresh apart however fast they are made.
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 10; ++i) {
        pacer.before_present(2);
        pacer.after_present(2);
    }
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(18));
}

// A driver that refuses the swap interval is paced by the timer from the first frame.
TEST(FramePacer, ADriverWithoutASwapIntervalIsPacedFromTheStart) {
    FramePacer pacer(true);
    EXPECT_TRUE(pacer.timer());
    EXPECT_FALSE(pacer.after_present(1000.0 / 60));
}

// Frames that take most of a refresh to make, with presenting that never waits, come sooner
// than the display's rate on the whole: after a second of them the timer takes over. Frames
// a refresh apart never hand it over, however long they run.
TEST(FramePacer, FramesSlowToMakeButSoonerThanTheDisplayAreTimedToo) {
    auto run = [](double made_ms, int frames) {
        FramePacer pacer(false);
        auto now = FramePacer::Clock::time_point{};
        const auto step = std::chrono::duration_cast<FramePacer::Clock::duration>(
            std::chrono::duration<double, std::milli>(made_ms));
        int switched = 0;
        for (int i = 0; i < frames && !pacer.timer(); ++i) {
            now += step;
            switched += pacer.after_present(1000.0 / 60, now);
        }
        return switched;
    };
    EXPECT_EQ(run(14.0, 70), 1);   // 84 % of a 60 Hz refresh
    EXPECT_EQ(run(16.7, 300), 0);  // a refresh apart
    EXPECT_EQ(run(15.9, 300), 0);  // a display a little faster than it says
}
