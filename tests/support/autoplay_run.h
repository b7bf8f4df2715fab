// The whole shipped level set won by the real binary's autoplay from a fresh store: every
// level reported won, and the store ending at level 250 with 100 coins a level.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/store.h"
#include "tests/support/run_command.h"
#include "tests/support/temp_dir.h"

namespace test {

// `options` are added to the autoplay's command line (a step rate, say).
inline void expect_autoplay_wins_all_levels(const std::string& stem,
                                            const std::string& options = "") {
    TempDir dir(stem);
    CommandResult r =
        run_command(std::string(MOWMAZE_BINARY) + " --headless --autoplay --levels 250 --seed 7 " +
                    options + " --data-dir " + dir.str());
    EXPECT_EQ(r.code, 0) << r.output.substr(r.output.size() > 2000 ? r.output.size() - 2000 : 0);
    EXPECT_NE(r.output.find("level 1 won: 1 slides"), std::string::npos);
    EXPECT_NE(r.output.find("250/250 levels won"), std::string::npos);

    std::string error;
    auto store = platform::Store::open(dir.path(), error);
    ASSERT_TRUE(store) << error;
    EXPECT_EQ(store->get_int("savelevel"), 250);
    EXPECT_EQ(store->get_int("levelreward"), 25000);
}

}  // namespace test
