// The frame readout on the real play scene, headless: F3 through the engine's input shows
// and hides it, it reads the frame timing's last second, it is refreshed a few times a second
// rather than every frame, and it stays up across a scene switch.
#include <gtest/gtest.h>

#include "platform/frame_readout.h"
#include "platform/frame_timing.h"
#include "scenes/SplashScene.h"
#include "tests/support/game_fixture.h"

namespace {

using platform::FrameReadout;
using platform::Key;

class FrameReadoutTest : public test::GameFixture {
  protected:
    FrameReadoutTest() { FrameReadout::of(engine); }  // as a window backend adds it

    void f3() {
        platform::Input::of(engine).press(Key::F3);
        frames(1);
        platform::Input::of(engine).release(Key::F3);
    }
    // The readout's text, or nothing while it is not shown.
    std::optional<std::string> shown() {
        platform::GameObject* o = engine.find(FrameReadout::kTextName);
        if (!o) return std::nullopt;
        auto* t = o->get_component<platform::Text>();
        return t ? std::optional<std::string>(t->text) : std::nullopt;
    }
    // A second of frames as a window backend records them: 16.7 ms apart, one of them `worst`.
    void record_second(double worst) {
        platform::FrameTiming& timing = engine.frame_timing();
        for (int i = 0; i < 60; ++i) {
            double interval = i == 30 ? worst : 1000.0 / 60;
            timing.record({frame_++, start_ms_, 5, 2, interval, 4});
            start_ms_ += interval;
        }
    }

    int64_t frame_ = 0;
    double start_ms_ = 0;
};

TEST_F(FrameReadoutTest, F3ShowsTheLastSecondAndHidesItAgain) {
    record_second(40);
    EXPECT_FALSE(shown());  // hidden until asked for
    f3();
    ASSERT_TRUE(shown());
    EXPECT_EQ(*shown(), "59 fps  worst 40.0 ms");
    // Covers a corner, over every other canvas, and takes no presses from the game.
    platform::GameObject* canvas = engine.find(FrameReadout::kCanvasName);
    ASSERT_TRUE(canvas);
    EXPECT_GT(canvas->get_component<platform::Canvas>()->sort_order, scenes::kAdSortOrder);
    EXPECT_EQ(platform::UiSystem::of(engine).top_object(
                  platform::screen_center(*engine.find(FrameReadout::kTextName))),
              nullptr);

    f3();
    EXPECT_FALSE(shown());
    EXPECT_TRUE(engine.find("PlayButton"));  // the game goes on underneath
}

TEST_F(FrameReadoutTest, RefreshesAFewTimesASecondNotEveryFrame) {
    record_second(40);
    f3();
    record_second(25);  // the next second's frames; the text waits for its refresh
    frames(1);
    EXPECT_EQ(*shown(), "59 fps  worst 40.0 ms");
    frames(static_cast<int>(FrameReadout::kRefreshSeconds * 60) + 1);
    EXPECT_EQ(*shown(), "60 fps  worst 25.0 ms");
}

TEST_F(FrameReadoutTest, StaysUpAcrossASceneSwitch) {
    f3();
    ASSERT_TRUE(shown());
    ASSERT_TRUE(engine.load_scene(scenes::kSplash));
    frames(2);
    ASSERT_EQ(engine.active_scene().name, scenes::kSplash);
    EXPECT_TRUE(shown());
    EXPECT_EQ(engine.find_all(FrameReadout::kCanvasName).size(), 1u);
    f3();
    EXPECT_FALSE(shown());
    ASSERT_TRUE(engine.load_scene(scenes::kGamePlay));
    frames(2);
    f3();  // shown again in the next scene, still the one readout
    EXPECT_TRUE(shown());
    EXPECT_EQ(engine.find_all(FrameReadout::kCanvasName).size(), 1u);
}

}  // namespace
