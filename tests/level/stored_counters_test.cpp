// The level counter and the coin balance as stored: at the top of their range a win stops
// there instead of wrapping, and a negative level counter plays level 0.
#include <gtest/gtest.h>

#include <limits>

#include "level/LevelPaths.h"
#include "tests/support/game_fixture.h"

using level::LevelPaths;
using test::GameFixture;

TEST_F(GameFixture, AWinAtTheTopOfTheCountersStopsThereInsteadOfWrapping) {
    constexpr int32_t top = std::numeric_limits<int32_t>::max();
    store().set_int("savelevel", top);
    store().set_int("levelreward", top - 30);
    LevelPaths* lp = LevelPaths::instance.get();
    ASSERT_TRUE(lp);
    lp->count = top;
    lp->KorviNextLevel();  // what Continue on the win panel calls
    frames(3);
    EXPECT_EQ(store().get_int("savelevel"), top);
    EXPECT_EQ(store().get_int("levelreward"), top);
    EXPECT_EQ(lp->count, top);
}

TEST_F(GameFixture, ANegativeLevelCounterPlaysTheFirstLevelWithAnErrorLine) {
    store().set_int("savelevel", -5);
    log.clear();
    LevelPaths* lp = LevelPaths::instance.get();
    ASSERT_TRUE(lp);
    lp->GameStart();
    seconds(2.0);  // past the loading panel and the board's build
    EXPECT_EQ(lp->count, 0);
    EXPECT_EQ(store().get_int("savelevel"), 0);
    EXPECT_TRUE(log.contains("\"savelevel\" was -5")) << "no error line";
    EXPECT_TRUE(lp->lvl);  // a real board, not an empty one
}

// Past the last level the label names the last one, not one that is not there; at the top
// of the stored counter it does not wrap either.
TEST_F(GameFixture, TheLevelLabelPastTheLastLevelNamesTheLast) {
    for (int32_t stored : {250, 251, std::numeric_limits<int32_t>::max()}) {
        store().set_int("savelevel", stored);
        engine.open_scene_now(*engine.scene_index(scenes::kGamePlay));
        frames(2);
        EXPECT_EQ(label(), "Level : 250") << stored;
    }
    store().set_int("savelevel", 249);
    engine.open_scene_now(*engine.scene_index(scenes::kGamePlay));
    frames(2);
    EXPECT_EQ(label(), "Level : 250");
}
