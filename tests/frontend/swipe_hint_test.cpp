// The first level's swipe hint on the real play scene: shown on a fresh store until the
// first slide, kept for a return before it, never on a later level.
#include "tests/support/game_fixture.h"

namespace {

class SwipeHintGame : public test::GameFixture {};

TEST_F(SwipeHintGame, AFreshStoreShowsItUntilTheFirstSlide) {
    EXPECT_FALSE(active("SwipeHintCard"));  // not on the menu
    play();
    ASSERT_TRUE(active("SwipeHintCard"));
    EXPECT_EQ(active("SwipeHintTitle")->get_component<platform::Text>()->text,
              "Swipe to move the mower");
    // Level 0 is a column: one slide up wins it.
    ASSERT_TRUE(push(test::Stick::Up));
    EXPECT_FALSE(active("SwipeHintCard"));
    click_when_ready("ContinueButton");
    seconds(2);
    EXPECT_FALSE(active("SwipeHintCard"));
}

TEST_F(SwipeHintGame, LeavingBeforeTheFirstSlideKeepsItForTheReturn) {
    play();
    ASSERT_TRUE(active("SwipeHintCard"));
    click("HomeButton");
    seconds(1);
    EXPECT_FALSE(active("SwipeHintCard"));
    play();
    EXPECT_TRUE(active("SwipeHintCard"));
}

TEST_F(SwipeHintGame, APlayerPastTheFirstLevelNeverSeesIt) {
    engine.store().set_int("savelevel", 3);
    play();
    EXPECT_FALSE(active("SwipeHintCard"));
}

}  // namespace
