// The ad orchestrator over the real editor SDK: the banner and big native exclusion, delayed
// and repeating interstitials, rewarded videos answered through the receiver, the counted
// rewards and the cool-down on a fixed wall clock, and the local blocked-word check.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "ads/KorviAndroidPackage.h"
#include "ads/KorviManager.h"
#include "bus/KorviAdsData.h"
#include "platform/backend/headless/headless_backend.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/wall_clock.h"
#include "sdk/SDKManager.h"
#include "sdk/VeskSDKInterface.h"
#include "tests/support/temp_dir.h"

namespace {

using ads::KorviManager;
using bus::KorviAdsData;
using namespace std::chrono_literals;

class Orchestrator : public ::testing::Test {
  protected:
    Orchestrator() {
        platform::headless::install(engine);
        sdk::SDKManager::Instance();  // and the receiver
        ads().canKorviDebug = true;
        // The 800 ms are there on purpose: the stored end of a cool-down has whole seconds only,
        // so the fraction shows how the rest is rounded.
        clock().set(*platform::WallClock::parse("12/18/2023 09:05:07") + 800ms);
    }
    KorviManager& ads() { return KorviManager::Instance(); }
    platform::WallClock& clock() { return engine.wall_clock(); }
    // Moves game time only. The cool-down is measured on the wall clock, which stands still until
    // a test advances it through clock().
    void seconds(double s) {
        double end = engine.clock().time() + s;
        while (engine.clock().time() < end - 1e-9)
            engine.step(1.0f / 60);
    }
    void video_result(const std::string& code) {
        engine.post_message(
            {"SefiReceive", "recieveMessageFromAndroid", "{\"type\":7,\"msg\":\"" + code + "\"}"});
        engine.step(1.0f / 60);
    }
    // Adds a callback that counts its runs in `runs`.
    void add_callback(int& runs) {
        // The callback keeps a reference, so the counter must live until the callback has run or
        // been dropped.
        KorviAdsData::RewardEvent.Add([&runs] { ++runs; });
    }
    // The marker keeps "no cool-down" apart from "00:00", which is a cool-down still in its last
    // second.
    std::string countdown() { return ads().GetRewardWaitTimer().value_or("<none>"); }

    platform::Engine engine{platform::EngineConfig{nullptr, MOWMAZE_BUILD_DIR "/assets"}};
    platform::LogCapture log;
};

TEST_F(Orchestrator, ABannerAndABigNativeAdAreNeverUpTogether) {
    ads().ShowBigNative();
    EXPECT_FALSE(KorviAdsData::CanShowBanner);
    log.clear();
    ads().ShowBanner("0");  // the big native ad goes first
    auto lines = log.lines();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0].text, "关闭大图广告/hideBigNative");
    EXPECT_EQ(lines[1].text, "显示横幅/ShowBanner:0");
    EXPECT_TRUE(log.contains("Korvi日志：展示banner"));
    // The two flags mirror each other while an ad is up: the one that is showing leaves its own
    // flag true and turns the other's false.
    EXPECT_TRUE(KorviAdsData::CanShowBanner);
    EXPECT_FALSE(KorviAdsData::CanShowBigNative);

    // With a banner up and no big native ad to be had, the banner goes and nothing comes.
    sdk::VeskSDKInterface::StartRun(sdk::SdkKind::IOS);
    ads().ShowBigNative();
    // Both flags true means that neither ad is up and either may come next.
    EXPECT_TRUE(KorviAdsData::CanShowBanner);
    EXPECT_TRUE(KorviAdsData::CanShowBigNative);
}

TEST_F(Orchestrator, DelayedInterstitialsEachRunAndStoppingThePollCancelsThem) {
    const char* inter = "播放插屏广告/Play InterstitialAd  ads";
    ads().ShowInter(1);
    ads().ShowInter(1);  // not merged
    seconds(0.9);
    EXPECT_EQ(log.count(inter), 0);
    seconds(0.2);
    EXPECT_EQ(log.count(inter), 2);

    // Stopping the poll also drops a single interstitial that is still waiting, even though no
    // poll was running. The wait of 4 s goes past the 3 s at which it was due.
    ads().ShowInter(3);
    ads().TurnPollInter(false, 0, 0);
    seconds(4);
    EXPECT_EQ(log.count(inter), 2);

    ads().TurnPollInter(true, 1, 2);  // at 1, 3, 5 s ...
    seconds(5.1);
    // The 2 from before plus the polled ones at 1, 3 and 5 s.
    EXPECT_EQ(log.count(inter), 5);
    ads().TurnPollInter(false, 0, 0);
    seconds(5);
    EXPECT_EQ(log.count(inter), 5);
}

TEST_F(Orchestrator, PolledBannersUsePlacementZeroUntilStopped) {
    ads().TurnPollBanner(true, 0.5f, 1);
    seconds(2.6);  // at 0.5, 1.5 and 2.5 s
    EXPECT_EQ(log.count("显示横幅/ShowBanner:0"), 3);
    ads().TurnPollBanner(false, 0, 0);
    seconds(3);
    EXPECT_EQ(log.count("显示横幅/ShowBanner:0"), 3);
}

TEST_F(Orchestrator, AFailedVideoPaysNothingDropsTheCallbacksAndStillStartsTheCoolDown) {
    int runs = 0;
    add_callback(runs);
    EXPECT_EQ(countdown(), "<none>");
    ads().ShowReward(true, 2);
    video_result("0");
    EXPECT_EQ(runs, 0);
    EXPECT_TRUE(KorviAdsData::RewardEvent.Empty());
    EXPECT_TRUE(log.contains("激励视频播放失败"));
    // Two minutes after 09:05:07.8 is 09:07:07.8, stored without its fraction. That leaves 119.2
    // s, which reads "01:59" and not "02:00".
    EXPECT_EQ(engine.store().get_string(KorviManager::kWaitTimerKey), "12/18/2023 09:07:07");
    EXPECT_EQ(countdown(), "01:59");
    clock().advance(118.7);  // 09:07:06.5
    EXPECT_EQ(countdown(), "00:00");
    clock().advance(0.5);  // the end itself: not over yet
    EXPECT_EQ(countdown(), "00:00");
    // The cool-down is over only once the clock is strictly past the stored end, so a single
    // millisecond makes the difference.
    clock().advance(0.001);
    EXPECT_EQ(countdown(), "<none>");
}

TEST_F(Orchestrator, CallbacksGatheredOverUnansweredRequestsAllRunOnTheFirstSuccess) {
    int a = 0, b = 0, c = 0;
    add_callback(a);
    ads().ShowReward(false, 0);
    add_callback(b);
    ads().ShowReward(false, 0);
    add_callback(c);
    ads().ShowReward(false, 0);
    video_result("1");
    // The sum alone would accept one callback run three times; together with a product of 1 it
    // means that each ran exactly once.
    EXPECT_EQ(a + b + c, 3);
    EXPECT_EQ(a * b * c, 1);
    EXPECT_TRUE(KorviAdsData::RewardEvent.Empty());
    EXPECT_FALSE(engine.store().has_key(KorviManager::kWaitTimerKey));  // no cool-down asked
    // The handler stays: a second delivery runs it again, with nothing left to pay.
    video_result("1");
    EXPECT_EQ(a + b + c, 3);
    EXPECT_EQ(log.count("激励视频播放成功"), 2);
}

TEST_F(Orchestrator, ACountedPlacementPaysOnItsThirdSuccessAndStartsOver) {
    KorviAdsData::RewardAdsCode.emplace_back("1", 3);
    int paid = 0;
    // One full round: add a callback, request the video for placement "1", deliver the result. The
    // count is kept in the store under the placement's code.
    auto watch = [&](const char* result) {
        add_callback(paid);
        ads().ShowReward("1", false, 0);
        video_result(result);
    };
    watch("1");
    watch("1");
    EXPECT_EQ(paid, 0);
    EXPECT_EQ(engine.store().get_int("1"), 2);
    // A success that does not reach the required number still drops its callback. That is why the
    // third success below pays 1 and not one for every round so far.
    EXPECT_TRUE(KorviAdsData::RewardEvent.Empty());
    watch("0");  // a failure leaves the count
    EXPECT_EQ(engine.store().get_int("1"), 2);
    watch("1");
    EXPECT_EQ(paid, 1);
    EXPECT_EQ(engine.store().get_int("1"), 0);
    EXPECT_TRUE(log.contains("判断是否达成下发奖励条件：True"));
    EXPECT_TRUE(log.contains("Korvi日志：重置播放次数"));

    // A placement without a rule counts forever and never pays.
    for (int i = 0; i < 4; ++i) {
        add_callback(paid);
        ads().ShowReward("7", false, 0);
        video_result("1");
    }
    // Still the 1 from the placement above: its rule is looked up by code, and "7" has none.
    EXPECT_EQ(paid, 1);
    EXPECT_EQ(engine.store().get_int("7"), 4);
    EXPECT_TRUE(log.contains("广告点：7-------已播放次数：4"));
}

TEST_F(Orchestrator, OnlyTheLastRequestsCoolDownCounts) {
    ads().ShowReward(true, 10);
    ads().ShowReward(true, 2);
    video_result("1");
    // The first request alone would have ended at 09:15:07; the 2 minutes of the second replace it
    // and are not added to it.
    EXPECT_EQ(engine.store().get_string(KorviManager::kWaitTimerKey), "12/18/2023 09:07:07");
}

TEST_F(Orchestrator, TheCountdownShowsMinutesAndSecondsOnly) {
    engine.store().set_string(KorviManager::kWaitTimerKey, "12/18/2023 10:10:10");
    clock().set(*platform::WallClock::parse("12/18/2023 09:05:07"));
    // The hour is left out, so "05:03" stands for 65 minutes and 3 seconds here. The clock was set
    // to a whole second to keep fractions out of the sum.
    EXPECT_EQ(countdown(), "05:03");  // 1 h 5 min 3 s left
    // A stored end the game never writes: no cool-down, said once per look, replaced by the
    // next cool-down.
    engine.store().set_string(KorviManager::kWaitTimerKey, "2023-12-18 10:10");
    log.clear();
    EXPECT_EQ(countdown(), "<none>");
    EXPECT_EQ(log.errors(), 1);
    ads().ShowReward(true, 2);
    video_result("1");
    EXPECT_EQ(engine.store().get_string(KorviManager::kWaitTimerKey), "12/18/2023 09:07:07");
}

TEST_F(Orchestrator, TheLogSwitchSilencesOnlyTheOrchestratorsOwnLines) {
    ads().canKorviDebug = false;
    ads().ShowBanner();
    ads().HideBanner();
    // Checks the whole capture, which began before the fixture's setup, so nothing in the setup
    // may log that word either.
    EXPECT_FALSE(log.contains("Korvi"));
    EXPECT_TRUE(log.contains("显示横幅/ShowBanner:0"));
    EXPECT_EQ(ads::KorviAndroidPackage::KorviGetPackageName(), "com.mowmaze.game");
    ads().canKorviDebug = true;
    ads().LogError("x");
    EXPECT_EQ(log.errors(), 1);
    EXPECT_TRUE(log.contains("Korvi警告：x"));
}

TEST_F(Orchestrator, TheOrchestratorIsOneObjectKeptAcrossLoads) {
    // The fixture's constructor has already made the object by calling ads(); the search itself
    // creates nothing.
    platform::GameObject* o = engine.find("KorviManager");
    ASSERT_TRUE(o);
    EXPECT_TRUE(o->survives_load());
    EXPECT_EQ(&ads(), o->get_component<KorviManager>());
}

TEST_F(Orchestrator, BlockedWordsMatchTheWholeTextExactly) {
    // The shipped list holds "admin".
    EXPECT_EQ(ads().CheckMaskWord("admin"), "**");
    // Rules out folding case, trimming blanks and matching a part of the text. The empty text is
    // kept because the shipped list has no empty entry; the planted list below has one and masks
    // it.
    for (const char* kept : {"Admin", "admin ", "xadminx", "", "adm"})
        EXPECT_EQ(ads().CheckMaskWord(kept), kept);
    EXPECT_EQ(log.errors(), 0);
}

TEST(BlockedWords, AMissingListMasksNothingAndIsLookedForAgain) {
    // Declared before the engine, so the folder outlives the engine that reads its assets from it.
    test::TempDir assets("mowmaze-no-words");
    platform::Engine engine{platform::EngineConfig{nullptr, assets.path()}};
    platform::LogCapture log;
    // Without a list the text comes back unchanged and one error is logged. The failure is not
    // remembered, so the file written below is found by the next call, with no new error.
    EXPECT_EQ(KorviManager::Instance().CheckMaskWord("admin"), "admin");
    EXPECT_EQ(log.errors(), 1);
    std::filesystem::create_directories(assets.path() / "Korvi");
    // Holds a repeated entry and an empty one: the repeat does no harm, and the empty one matches
    // the empty text.
    std::ofstream(assets.path() / "Korvi/KorviMaskWordData.json")
        << R"({"dataArray":[{"field":"abc"},{"field":"abc"},{"field":""}]})";
    EXPECT_EQ(KorviManager::Instance().CheckMaskWord("abc"), "**");
    EXPECT_EQ(KorviManager::Instance().CheckMaskWord(""), "**");
    EXPECT_EQ(KorviManager::Instance().CheckMaskWord("ABC"), "ABC");
    EXPECT_EQ(log.errors(), 1);
}

}  // namespace
