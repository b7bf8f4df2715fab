// The ads where the play scene places them, driven as a player drives the game: the menu's
// banner, the shop's banner and the interstitial on leaving it, the big native ad over the
// all-levels-complete panel, and the coin store's reward button with its countdown on a
// fixed wall clock.
#include <chrono>

#include "ads/KorviManager.h"
#include "platform/wall_clock.h"
#include "tests/support/game_fixture.h"

namespace {

using namespace std::chrono_literals;

class AdsInPlay : public test::GameFixture {
  protected:
    std::string text(const std::string& name) {
        platform::GameObject* o = active(name);
        auto* t = o ? o->get_component<platform::Text>() : nullptr;
        return t ? t->text : "<" + name + " not shown>";
    }
    void answer(const std::string& code) {
        engine.post_message(
            {"SefiReceive", "recieveMessageFromAndroid", "{\"type\":7,\"msg\":\"" + code + "\"}"});
        frames(1);
    }
    int coins() { return static_cast<int>(store().get_int("levelreward", 0)); }
};

TEST_F(AdsInPlay, TheMenusBannerShowsWithTheMenuAndLeavesItsButtonsFree) {
    ASSERT_TRUE(active("MainMenu"));
    EXPECT_TRUE(active("AdBanner"));
    EXPECT_TRUE(pressable("ShopButton"));  // nothing needed lies under the strip
    play();
    EXPECT_FALSE(active("AdBanner"));
    EXPECT_TRUE(pressable("HomeButton"));
    click("HomeButton");
    EXPECT_TRUE(active("AdBanner"));
    EXPECT_TRUE(pressable("PlayButton"));
    click("PlayButton");
    EXPECT_FALSE(active("AdBanner"));
}

TEST_F(AdsInPlay, TheShopHasItsBannerAndLeavingItBringsAnInterstitial) {
    click("ShopButton");
    seconds(1.5);
    ASSERT_TRUE(active("CutterShopPanel"));
    EXPECT_TRUE(active("AdBanner"));
    EXPECT_TRUE(pressable("BuyButton"));
    click("ShopBackButton");
    seconds(0.95);
    ASSERT_TRUE(active("MainMenu"));
    EXPECT_TRUE(active("AdBanner"));  // the menu's, after the shop's went
    EXPECT_FALSE(active("AdInterstitial"));
    seconds(0.1);
    EXPECT_TRUE(active("AdInterstitial"));
    EXPECT_FALSE(pressable("PlayButton"));  // covered until the player closes it
    click("AdInterstitialClose");
    EXPECT_FALSE(active("AdInterstitial"));
    EXPECT_TRUE(active("AdBanner"));
    EXPECT_TRUE(pressable("PlayButton"));
}

// The card is read first: its big native ad comes over it three seconds after it shows.
TEST_F(AdsInPlay, TheAllLevelsCompletePanelComesWithABigNativeAdOnceItIsRead) {
    store().set_int("savelevel", static_cast<int>(lp().lvls.size()));
    play();
    seconds(1);
    ASSERT_TRUE(active("AllLevelsCompletePanel"));
    EXPECT_FALSE(active("AdBigNative"));
    EXPECT_TRUE(pressable("AllCompleteLaterButton"));
    EXPECT_TRUE(pressable("AllCompleteResetButton"));
    seconds(2.5);
    EXPECT_TRUE(active("AdBigNative"));
    EXPECT_FALSE(pressable("AllCompleteLaterButton"));
    click("AdBigNativeClose");
    EXPECT_FALSE(active("AdBigNative"));
    click("AllCompleteLaterButton");
    EXPECT_TRUE(log.contains("关闭大图广告/hideBigNative"));
}

TEST_F(AdsInPlay, TheRewardButtonPaysOnAWatchedVideoAndItsLabelCountsTheCoolDown) {
    engine.wall_clock().set(*platform::WallClock::parse("12/18/2023 09:05:07") + 800ms);
    click("CoinsButton");
    seconds(1);
    EXPECT_EQ(text("RewardWaitLabel"), "");  // no cool-down running

    // A failed video pays nothing.
    click("RewardedCoinsButton");
    EXPECT_TRUE(active("AdRewardedVideo"));
    click("AdRewardedVideoClose");
    answer("0");
    EXPECT_EQ(coins(), 0);

    click("RewardedCoinsButton");
    click("AdRewardedVideoClose");
    answer("1");
    EXPECT_EQ(coins(), 100);
    EXPECT_EQ(text("Cointext"), "100");
    answer("1");  // nothing is left to pay
    EXPECT_EQ(coins(), 100);

    seconds(1);
    EXPECT_EQ(text("RewardWaitLabel"), "01:59");
    seconds(5);  // game time alone moves no wall clock
    EXPECT_EQ(text("RewardWaitLabel"), "01:59");
    engine.wall_clock().advance(60);
    seconds(1);
    EXPECT_EQ(text("RewardWaitLabel"), "00:59");
    engine.wall_clock().advance(59);
    seconds(1);
    EXPECT_EQ(text("RewardWaitLabel"), "00:00");
    engine.wall_clock().advance(1);
    seconds(1);
    EXPECT_EQ(text("RewardWaitLabel"), "");
    EXPECT_EQ(log.errors(), 0);
}

TEST_F(AdsInPlay, PressesOfTheRewardButtonBeforeOneWatchedVideoPayOnce) {
    ads::KorviManager::Instance().canKorviDebug = true;  // the gift's own line shows it ran
    click("CoinsButton");
    seconds(1);
    for (int press = 0; press < 3; ++press) {
        click("RewardedCoinsButton");
        click("AdRewardedVideoClose");
    }
    answer("1");
    // The payout and the button's gift are two callbacks: each ran, once.
    EXPECT_EQ(coins(), 100);
    EXPECT_EQ(log.count("下发奖励"), 1);
    answer("1");
    EXPECT_EQ(coins(), 100);
}

}  // namespace
