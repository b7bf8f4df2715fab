// Every shipped level is won by playing it: the real binary, headless, from a fresh store.
#include <gtest/gtest.h>

#include "platform/store.h"
#include "tests/support/run_command.h"
#include "tests/support/temp_dir.h"

TEST(AllLevels, AutoplayWinsAll250FromAFreshStore) {
    test::TempDir dir("mowmaze-all");
    test::CommandResult r = test::run_command(std::string(MOWMAZE_BINARY) +
                                              " --headless --autoplay --levels 250 --seed 7 "
                                              "--data-dir " +
                                              dir.str());
    EXPECT_EQ(r.code, 0) << r.output.substr(r.output.size() > 2000 ? r.output.size() - 2000 : 0);
    EXPECT_NE(r.output.find("level 1 won: 1 slides"), std::string::npos);
    EXPECT_NE(r.output.find("250/250 levels won"), std::string::npos);

    std::string error;
    auto store = platform::Store::open(dir.path(), error);
    ASSERT_TRUE(store) << error;
    EXPECT_EQ(store->get_int("savelevel"), 250);
    EXPECT_EQ(store->get_int("levelreward"), 25000);
}
