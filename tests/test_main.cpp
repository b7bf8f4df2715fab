// Test entry point: engine log lines go to captures, not to the console, and every test
// starts from the same seed of the game's random generator, whatever ran before it.
#include <gtest/gtest.h>

#include "platform/log.h"
#include "platform/random.h"

namespace {

class Reseed : public ::testing::EmptyTestEventListener {
  public:
    static constexpr uint32_t kSeed = 20261223;
    void OnTestStart(const ::testing::TestInfo&) override { platform::random::seed(kSeed); }
};

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    platform::set_console_log(false);
    ::testing::UnitTest::GetInstance()->listeners().Append(new Reseed);
    return RUN_ALL_TESTS();
}
