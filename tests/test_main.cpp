// Test entry point: engine log lines go to captures, not to the console, and every test
// starts from the same seed of the game's random generator and a fresh SDK, whatever ran
// before it.
#include <gtest/gtest.h>

#include "ads/KorviMaskWordManager.h"
#include "bus/GlobalObjectManager.h"
#include "bus/KorviAdsData.h"
#include "platform/log.h"
#include "platform/random.h"
#include "sdk/VeskSDKInterface.h"

namespace {

class Reseed : public ::testing::EmptyTestEventListener {
  public:
    static constexpr uint32_t kSeed = 20261223;
    void OnTestStart(const ::testing::TestInfo&) override {
        platform::random::seed(kSeed);
        // The process-wide SDK state as a new run has it: no listeners, empty slots.
        bus::GlobalObjectManager::Release();
        sdk::VeskSDKInterface::StartRun(sdk::SdkKind::Editor);
        bus::KorviAdsData::CanShowBanner = true;
        bus::KorviAdsData::CanShowBigNative = true;
        bus::KorviAdsData::RewardAdsCode.clear();
        bus::KorviAdsData::RewardEvent.RemoveAll();
        ads::KorviMaskWordManager::Unload();
    }
};

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    platform::set_console_log(false);
    ::testing::UnitTest::GetInstance()->listeners().Append(new Reseed);
    return RUN_ALL_TESTS();
}
