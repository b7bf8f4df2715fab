// The SDK facade over the real editor and iOS implementations: the log-in guard on purchases,
// the availability guards, the banner and big native ad flags, the rewarded video announced
// on the bus and the Android exit keys. What reached the SDK is
// read from the editor's log lines and the bus.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bus/EventManager.h"
#include "bus/KorviAdsData.h"
#include "platform/backend/headless/headless_backend.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/log.h"
#include "sdk/SDKManager.h"
#include "sdk/VeskSDKCallback.h"
#include "sdk/VeskSDKInterface.h"
#include "tests/support/event_log.h"

namespace {

using bus::ClientEventType;
using bus::KorviAdsData;
using sdk::SDKManager;
using sdk::VeskSDKCallback;
using sdk::VeskSDKInterface;

using test::EventLog;

class Facade : public ::testing::Test {
  protected:
    Facade() { platform::headless::install(engine); }
    SDKManager& facade() { return SDKManager::Instance(); }
    void frame() { engine.step(1.0f / 60); }

    platform::Engine engine;
    platform::LogCapture log;
    EventLog events;
};

TEST_F(Facade, PayBeforeLogInAsksForALogInAndAfterItPays) {
    facade().Pay(1, "Coin1", "default", "default");
    EXPECT_EQ(log.count("登录/Login"), 1);  // the editor logs in at once, without an answer
    EXPECT_EQ(log.count("支付/Pay"), 0);    // and the purchase was dropped, not queued
    EXPECT_TRUE(VeskSDKCallback::LoggedIn());
    facade().Pay(1, "Coin1", "default", "default");
    EXPECT_TRUE(
        log.contains("支付/Pay==价格/Price1  产品Id/ProductId:Coin1  产品名称/ProductName:default"
                     "  产品描述/ProductDesc：default"));
    log.clear();
    facade().Login();
    facade().Login();
    EXPECT_EQ(log.count("玩家已经登录"), 2);
    EXPECT_EQ(log.count("登录/Login"), 0);
}

TEST_F(Facade, BannerAndBigNativeKeepTheFlagsInStep) {
    facade().ShowBanner("0");
    EXPECT_FALSE(KorviAdsData::CanShowBigNative);
    facade().HidenBanner();
    EXPECT_TRUE(KorviAdsData::CanShowBigNative);
    facade().ShowBigNative();
    EXPECT_FALSE(KorviAdsData::CanShowBanner);
    facade().HideBigNative();
    EXPECT_TRUE(KorviAdsData::CanShowBanner);
    EXPECT_EQ(events.seen, (std::vector<std::string>{"ShowBanner", "HideBanner", "ShowBigNative"}));
    EXPECT_TRUE(log.contains("显示横幅/ShowBanner:0"));
    EXPECT_TRUE(log.contains("关闭大图广告/hideBigNative"));
}

TEST_F(Facade, TheRewardedVideoIsAnnouncedBeforeItIsRequested) {
    facade().ShowReward();
    EXPECT_EQ(events.seen, (std::vector<std::string>{"ReturnGame", "ShowVideo"}));
    EXPECT_TRUE(log.contains("播放激励视频广告/Play RewardVideo ads"));
}

TEST_F(Facade, WithNothingAvailableNothingIsShownOrAnnounced) {
    // The iOS SDK has no big native ad; its other requests go to the plugin seam.
    VeskSDKInterface::StartRun(sdk::SdkKind::IOS);
    KorviAdsData::CanShowBanner = true;
    facade().ShowBigNative();
    EXPECT_TRUE(KorviAdsData::CanShowBanner);
    facade().ShowBanner("0");  // dropped without a line by iOS
    facade().ShowInters();
    facade().ShowReward();
    EXPECT_EQ(events.seen, (std::vector<std::string>{"ReturnGame"}));
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_TRUE(log.contains("IOS激励视频调用"));
    EXPECT_TRUE(engine.find("IOSSDKManager"));
}

TEST_F(Facade, ExitKeysAskForTheExitOnlyOnAndroid) {
    facade();
    platform::Input& input = platform::Input::of(engine);
    auto both_keys = [&] {
        input.press(platform::Key::Escape);
        input.press(platform::Key::Home);
        frame();
        input.release(platform::Key::Escape);
        input.release(platform::Key::Home);
        frame();
    };
    frame();
    both_keys();
    EXPECT_EQ(log.count("退出/Exit"), 0);
    engine.app().set_platform(platform::RuntimePlatform::Android);
    both_keys();
    EXPECT_EQ(log.count("退出/Exit"), 2);
}

TEST_F(Facade, TheFacadeListensToReturnGameAndLivesAcrossLoads) {
    facade();
    frame();  // first started: registered
    EXPECT_EQ(bus::EventManager::Instance().ListenerCount(ClientEventType::ReturnGame), 2);
    platform::GameObject* o = engine.find("SDKManager");
    ASSERT_TRUE(o);
    EXPECT_TRUE(o->survives_load());
    EXPECT_TRUE(engine.find("SefiReceive"));  // the receiver came with it
    EXPECT_EQ(&facade(), &SDKManager::Instance());
}

}  // namespace
