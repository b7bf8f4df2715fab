// Input shorter than a frame: SDL delivers a key press and its release, or a whole drag,
// between two frames; the mower must still slide.
#include <gtest/gtest.h>

#include "tests/support/game_fixture.h"

using platform::PointerEvent;
using test::GameFixture;

TEST_F(GameFixture, AKeyTapShorterThanAFrameSlidesTheMower) {
    play();
    platform::Input& in = platform::Input::of(engine);
    in.press(platform::Key::Up);
    in.release(platform::Key::Up);
    frames(60);
    EXPECT_TRUE(active("WinPanel"));
}

TEST_F(GameFixture, AFlickThatBeginsAndEndsInOneFrameSlidesTheMower) {
    play();
    platform::GameObject* stick = active("Joystick");
    ASSERT_TRUE(stick);
    platform::Vector2 at = platform::screen_center(*stick);
    platform::Input& in = platform::Input::of(engine);
    in.pointer({PointerEvent::Type::Down, 1, at});
    in.pointer({PointerEvent::Type::Move, 1, at + platform::Vector2{0, -200}});  // up the screen
    in.pointer({PointerEvent::Type::Up, 1, at + platform::Vector2{0, -200}});
    frames(60);
    EXPECT_TRUE(active("WinPanel"));
}
