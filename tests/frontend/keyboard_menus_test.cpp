// The menus without a mouse: Tab and the arrows move a focus drawn around a button, Return
// presses it (or the screen's main button when nothing has the focus), a pointer press
// hides the focus, and in play the arrows steer the mower instead.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/input.h"
#include "tests/support/game_fixture.h"

namespace {

using platform::Key;

class KeyboardMenus : public test::GameFixture {
  protected:
    void key(Key k) {
        platform::Input& in = platform::Input::of(engine);
        in.press(k);
        frames(1);
        in.release(k);
        frames(1);
    }
    // The button the focus ring is drawn around, or "" when none shows.
    std::string focused() {
        platform::GameObject* ring = active("KeyFocus");
        return ring && ring->parent() ? ring->parent()->name() : "";
    }
};

TEST_F(KeyboardMenus, TabAndArrowsMoveAVisibleFocusAndReturnPresses) {
    ASSERT_TRUE(active("MainMenu"));
    EXPECT_EQ(focused(), "");
    // The first key shows the focus on the menu's main button.
    key(Key::Tab);
    EXPECT_EQ(focused(), "PlayButton");
    key(Key::Down);
    EXPECT_EQ(focused(), "ShopButton");
    key(Key::Up);
    EXPECT_EQ(focused(), "PlayButton");
    // Tab visits every button a press could reach and comes round again.
    std::set<std::string> seen;
    for (int i = 0; i < 12; ++i) {
        key(Key::Tab);
        seen.insert(focused());
    }
    EXPECT_TRUE(seen.count("PlayButton") && seen.count("ShopButton") && seen.count("CoinsButton") &&
                seen.count("MenuSettingsButton"));
    EXPECT_FALSE(seen.count(""));
    // A press of the pointer hides it.
    platform::Input::of(engine).tap({540, 1000});
    frames(1);
    EXPECT_EQ(focused(), "");

    // Return with nothing focused presses the main button: PLAY.
    key(Key::Return);
    EXPECT_FALSE(active("MainMenu"));
    seconds(2.0);
    ASSERT_TRUE(active("Hud"));
    // In play the arrows steer: the first level is one slide up, and no focus moves.
    key(Key::Up);
    EXPECT_EQ(focused(), "");
    ASSERT_TRUE(within(5, [&] { return active("WinPanel") != nullptr; }));
    seconds(1.5);
    // On the win card Return presses its main button and the next level comes.
    key(Key::Return);
    EXPECT_TRUE(within(3, [&] { return label() == "Level : 2"; }));
}

}  // namespace
