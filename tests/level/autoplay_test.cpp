// The autoplay through the real scene and store: it pushes the joystick, so this is also
// the end-to-end check that levels are won by playing them.
#include <gtest/gtest.h>

#include "app/Autoplay.h"
#include "tests/support/game_fixture.h"

using test::GameFixture;

TEST_F(GameFixture, AutoplayWinsTheFirstLevelsAndTheStoreKeepsTheProgress) {
    auto& autoplay =
        static_cast<app::Autoplay&>(engine.add_system(std::make_unique<app::Autoplay>(engine, 6)));
    for (int i = 0; i < 60 * 120 && !autoplay.done(); ++i)
        frames(1);
    ASSERT_FALSE(autoplay.failed()) << autoplay.failure();
    EXPECT_EQ(autoplay.won(), 6);
    EXPECT_EQ(store().get_int("savelevel"), 6);
    EXPECT_EQ(store().get_int("levelreward"), 600);
    EXPECT_EQ(log.errors(), 0);
}
