// Every shipped level is won by playing it: the real binary, headless, from a fresh store.
#include <gtest/gtest.h>

#include "tests/support/autoplay_run.h"

TEST(AllLevels, AutoplayWinsAll250FromAFreshStore) {
    test::expect_autoplay_wins_all_levels("mowmaze-all");
}
