// Every shipped level is won at the step rates phones run at. The mower's eased slide advances
// per frame, so its pace changes with the rate; the rules and the win must not.
#include <gtest/gtest.h>

#include "platform/store.h"
#include "tests/support/run_command.h"
#include "tests/support/temp_dir.h"

class FrameRates : public testing::TestWithParam<int> {};

TEST_P(FrameRates, AutoplayWinsAll250FromAFreshStore) {
    const std::string hz = std::to_string(GetParam());
    test::TempDir dir("mowmaze-hz" + hz);
    // The autoplay starts at the first scene and answers the consent itself.
    test::CommandResult r = test::run_command(std::string(MOWMAZE_BINARY) +
                                              " --headless --autoplay --levels 250 --seed 7 --hz " +
                                              hz + " --data-dir " + dir.str());
    EXPECT_EQ(r.code, 0) << r.output.substr(r.output.size() > 2000 ? r.output.size() - 2000 : 0);
    EXPECT_NE(r.output.find("level 1 won: 1 slides"), std::string::npos);
    EXPECT_NE(r.output.find("250/250 levels won"), std::string::npos);

    std::string error;
    auto store = platform::Store::open(dir.path(), error);
    ASSERT_TRUE(store) << error;
    EXPECT_EQ(store->get_int("savelevel"), 250);
    EXPECT_EQ(store->get_int("levelreward"), 25000);
}

INSTANTIATE_TEST_SUITE_P(Hz, FrameRates, testing::Values(30, 60, 120, 144),
                         [](const testing::TestParamInfo<int>& info) {
                             return std::to_string(info.param) + "Hz";
                         });
