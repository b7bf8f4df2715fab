// Test entry point: engine log lines go to captures, not to the console.
#include <gtest/gtest.h>

#include "platform/log.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    platform::set_console_log(false);
    return RUN_ALL_TESTS();
}
