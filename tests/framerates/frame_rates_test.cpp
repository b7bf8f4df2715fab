// Every shipped level is won at the step rates phones run at. The mower's eased slide advances
// per frame, so its pace changes with the rate; the rules and the win must not.
#include <gtest/gtest.h>

#include "tests/support/autoplay_run.h"

class FrameRates : public testing::TestWithParam<int> {};

TEST_P(FrameRates, AutoplayWinsAll250FromAFreshStore) {
    // The autoplay starts at the first scene and answers the consent itself.
    const std::string hz = std::to_string(GetParam());
    test::expect_autoplay_wins_all_levels("mowmaze-hz" + hz, "--hz " + hz);
}

INSTANTIATE_TEST_SUITE_P(Hz, FrameRates, testing::Values(30, 60, 120, 144),
                         [](const testing::TestParamInfo<int>& info) {
                             return std::to_string(info.param) + "Hz";
                         });
