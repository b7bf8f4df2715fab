// The pay example scene's QA script (tests/scripts/example_pay.script) through the real
// binary, started in that scene with the editor SDK.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/run_command.h"
#include "tests/support/temp_dir.h"

namespace {

TEST(ExampleScript, PayBeforeLogInThenPayAndTheAnswerShowsTheCoins) {
    test::TempDir dir{"mowmaze-example-script"};
    test::CommandResult r = test::run_command(
        std::string(MOWMAZE_BINARY) + " --headless --seed 1 --sdk editor --scene ExamplePay" +
        " --data-dir " + dir.str() +
        " --script " MOWMAZE_SOURCE_DIR "/tests/scripts/example_pay.script");
    EXPECT_EQ(r.code, 0) << r.output;
    EXPECT_NE(r.output.find("script: 14 commands, 12 expectations, 0 failed"), std::string::npos)
        << r.output;
}

}  // namespace
