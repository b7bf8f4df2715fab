// The skip button on the real play scene: when it shows, the rewarded video it asks for, the
// answers that skip, the slot it shares with the ad orchestrator, and the reset button once
// the last level of the list is skipped.
#include "tests/support/game_fixture.h"

#include "ads/KorviManager.h"
#include "bus/KorviAdsData.h"

namespace {

class LevelSkip : public test::GameFixture {
  protected:
    void answer(const std::string& code) {
        engine.post_message(
            {"SefiReceive", "recieveMessageFromAndroid", "{\"type\":7,\"msg\":\"" + code + "\"}"});
        frames(1);
    }
    int savelevel() { return engine.store().get_int("savelevel", -1); }
};

TEST_F(LevelSkip, ShowsFiveSecondsAfterEachBuildAndNotWhilePaused) {
    click("PlayButton");
    seconds(4.9);
    EXPECT_FALSE(active("SkipButton"));
    seconds(0.2);
    EXPECT_TRUE(pressable("SkipButton"));
    // A restart three seconds in: the earlier call shows it two seconds after the restart.
    seconds(1);
    restart_level();
    EXPECT_FALSE(active("SkipButton"));
    seconds(2.0);
    EXPECT_FALSE(active("SkipButton"));
    engine.clock().set_time_scale(0);
    frames(600);  // ten seconds of frames, no game time
    EXPECT_FALSE(active("SkipButton"));
    engine.clock().set_time_scale(1);
    seconds(5.1);
    EXPECT_TRUE(active("SkipButton"));
}

TEST_F(LevelSkip, GoesWithTheHudToTheMenuAndLiesUnderPanels) {
    click("PlayButton");
    seconds(5.1);
    ASSERT_TRUE(pressable("SkipButton"));
    click("SettingsButton");  // a panel over play: SKIP cannot be pressed
    EXPECT_FALSE(pressable("SkipButton"));
    click("SettingsCloseButton");
    EXPECT_TRUE(pressable("SkipButton"));
    click("HomeButton");
    EXPECT_FALSE(active("SkipButton"));
    seconds(6);  // a call still pending from the last build shows it only with the HUD
    EXPECT_FALSE(active("SkipButton"));
    EXPECT_TRUE(pressable("PlayButton"));
}

TEST_F(LevelSkip, OnlyAWatchedVideoSkipsAndEveryDeliverySkipsAgain) {
    click("PlayButton");
    seconds(5.1);
    click("SkipButton");
    EXPECT_TRUE(log.contains("播放激励视频广告/Play RewardVideo ads"));
    for (const char* nothing : {"0", "", "2", "1 "})
        answer(nothing);
    EXPECT_EQ(savelevel(), 0);
    answer("106");
    EXPECT_EQ(savelevel(), 1);
    EXPECT_EQ(engine.store().get_int("levelreward", 0), 0);  // a skip pays nothing
    seconds(1);
    EXPECT_EQ(label(), "Level : 2");
    answer("1");
    EXPECT_EQ(savelevel(), 2);
}

TEST_F(LevelSkip, TheSkipTakesTheVideoSlotFromTheOrchestrator) {
    click("PlayButton");
    seconds(5.1);
    int paid = 0;
    bus::KorviAdsData::RewardEvent.Add([&paid] { ++paid; });
    ads::KorviManager::Instance().ShowReward(true, 2);
    click("AdRewardedVideoClose");
    click("SkipButton");
    answer("1");
    EXPECT_EQ(savelevel(), 1);
    EXPECT_EQ(paid, 0);
    EXPECT_EQ(bus::KorviAdsData::RewardEvent.Size(), 1u);  // still waiting for its own video
    EXPECT_FALSE(engine.store().has_key(ads::KorviManager::kWaitTimerKey));
}

TEST_F(LevelSkip, SkippingTheLastLevelLetsThePlayerReset) {
    ASSERT_TRUE(level::LevelPaths::instance);
    int last = static_cast<int>(level::LevelPaths::instance->lvls.size()) - 1;
    for (int from : {last - 1, last}) {
        SCOPED_TRACE(from);
        engine.store().set_int("savelevel", from);
        click("PlayButton");
        seconds(5.1);
        click("SkipButton");
        click("AdRewardedVideoClose");
        answer("1");
        EXPECT_EQ(savelevel(), from + 1);
        click("SettingsButton");
        EXPECT_EQ(interactable("ResetGameButton"), from == last);
        click("SettingsCloseButton");
        click("HomeButton");
        seconds(2);
    }
}

}  // namespace
