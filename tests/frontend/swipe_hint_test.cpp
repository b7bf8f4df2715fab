// The first level's swipe hint on the real play scene: shown on a fresh store until the
// first slide, kept for a return before it, never on a later level.
#include <algorithm>

#include "platform/ui.h"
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

// The hint shows the swipe: a fingertip over the board that rises and fades, again and
// again, and clear of SKIP when that comes.
TEST_F(SwipeHintGame, AFingertipShowsTheSwipeUpAgainAndAgain) {
    play();
    platform::GameObject* finger = active("SwipeHintFinger");
    ASSERT_TRUE(finger);
    auto seen = [&] {
        return std::pair{platform::screen_center(*finger).y,
                         finger->get_component<platform::Image>()->color.a};
    };
    float low = 1e9f, high = -1e9f, faint = 1, clear = 0;
    for (int i = 0; i < 180; ++i) {  // three seconds: two swipes and more
        frames(1);
        auto [y, alpha] = seen();
        low = std::min(low, y);
        high = std::max(high, y);
        faint = std::min(faint, alpha);
        clear = std::max(clear, alpha);
    }
    EXPECT_GT(high - low, 100) << "the fingertip stays in place";
    EXPECT_LT(faint, 0.1f);
    EXPECT_GT(clear, 0.8f);
    seconds(4);  // SKIP comes five seconds into the level
    ASSERT_TRUE(active("SkipButton"));
    platform::Rect skip = platform::screen_rect(*active("SkipButton"));
    platform::Rect card = platform::screen_rect(*active("SwipeHintCard"));
    EXPECT_TRUE(skip.min.y >= card.max.y || skip.max.y <= card.min.y || skip.max.x <= card.min.x ||
                skip.min.x >= card.max.x)
        << "SKIP lies over the hint";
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
