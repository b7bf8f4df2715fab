// The placeholder ad panels and the placement components over the real editor SDK: the
// overlay's listener shows a placeholder per client event, and panels carrying a placement
// ask for their ads, and chain the next one, as they are shown and hidden.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "ads/ADManager.h"
#include "ads/KorviInterAdsBase.h"
#include "ads/KorviManager.h"
#include "ads/RewardCd.h"
#include "ads/ShowBanner.h"
#include "ads/ShowReward.h"
#include "ads/Tumbo3DBigNative.h"
#include "bus/EventManager.h"
#include "bus/KorviAdsData.h"
#include "platform/backend/headless/headless_backend.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/ui.h"
#include "scenes/AdPanels.h"
#include "sdk/SDKManager.h"

namespace {

using bus::ClientEventType;
using platform::GameObject;

// The order is a contract: shown() and the expected arrays in the tests index by it, so {false,
// false, false, true} means that the big native placeholder alone is up.
constexpr std::array<const char*, 4> kPlaceholders{"AdBanner", "AdInterstitial", "AdRewardedVideo",
                                                   "AdBigNative"};
// Five events for four placeholders, because the banner is the one kind that also has a hide event
// here. The registration test expects one listener on each of these, and none after the manager is
// destroyed.
constexpr std::array<ClientEventType, 5> kListened{
    ClientEventType::ShowBanner, ClientEventType::HideBanner, ClientEventType::ShowInter,
    ClientEventType::ShowVideo, ClientEventType::ShowBigNative};

// The overlay as a scene that can show ads builds it, over the editor SDK, listening.
class AdPanels : public ::testing::Test {
  protected:
    AdPanels() {
        platform::headless::install(engine);
        sdk::SDKManager::Instance();  // and the receiver
        scenes::ensure_ad_placeholders();
        // Without this frame the manager would not be listening yet, and the events a test
        // dispatches would change nothing on screen.
        frames(1);  // the listener registers on its first start
        ads::KorviManager::Instance().canKorviDebug = true;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            engine.step(1.0f / 60);
    }
    // Steps whole frames until the game clock has moved on by at least s. An end missed by less
    // than a nanosecond counts as reached, so rounding in the summed frame times adds no extra
    // step: seconds(0.2) takes 12 frames.
    void seconds(double s) {
        double end = engine.clock().time() + s;
        while (engine.clock().time() < end - 1e-9)
            engine.step(1.0f / 60);
    }
    // Which placeholders are on screen, in kPlaceholders order.
    std::array<bool, 4> shown() const {
        std::array<bool, 4> on{};
        // Relies on find() passing over inactive objects: a hidden placeholder is switched off,
        // not destroyed, so its absence from the search is what counts as hidden.
        for (size_t i = 0; i < kPlaceholders.size(); ++i)
            on[i] = engine.find(kPlaceholders[i]) != nullptr;
        return on;
    }
    void hide_all() {
        // Goes through the manager's own references, since a placeholder that is already off
        // cannot be found by name. The canvas and its ADManager must still exist when this is
        // called.
        auto* m = engine.find(scenes::kAdCanvas)->get_component<ads::ADManager>();
        for (auto* p : {&m->banner, &m->inter, &m->video, &m->bigNative})
            (*p)->set_active(false);
    }
    bool shown(const char* name) const { return engine.find(name) != nullptr; }
    void dispatch(ClientEventType type) { bus::EventManager::Instance().DispatchClientEvent(type); }
    // A panel of a scene, hidden until a test shows it.
    GameObject& panel() {
        GameObject& p = engine.create_object("Panel");
        // Switched off before a component is added, so an ad component is not enabled until the
        // test has set its fields and calls set_active(true).
        p.set_active(false);
        return p;
    }
    // Where `first` was logged before `second` (both present).
    bool logged_in_order(const std::string& first, const std::string& second) {
        int a = -1, b = -1, i = 0;
        for (const auto& line : log.lines()) {
            if (a < 0 && line.text == first) a = i;
            if (b < 0 && line.text == second) b = i;
            ++i;
        }
        // Both indices start at -1 and keep the first match, so a >= 0 together with b > a also
        // proves that the second line was found. With "Awake" at 0 and "OnEnable" at 1 this holds;
        // the same text passed twice gives a == b and fails.
        return a >= 0 && b > a;
    }
    // Stands in for the device's report on a video, where the tests send "1" for a watched one.
    // The code is pasted into the JSON as it is, so it must need no escaping. The frame after
    // posting lets the message take effect before the caller checks anything.
    void video_result(const std::string& code) {
        engine.post_message(
            {"SefiReceive", "recieveMessageFromAndroid", "{\"type\":7,\"msg\":\"" + code + "\"}"});
        frames(1);
    }

    platform::Engine engine{platform::EngineConfig{nullptr, MOWMAZE_BUILD_DIR "/assets"}};
    // Built after engine but before the fixture's constructor body runs, so it already captures
    // what the set-up there logs. On teardown it goes before the engine does.
    platform::LogCapture log;
};

TEST_F(AdPanels, EachEventShowsItsPlaceholderAndOnlyTheBannerIsEverWithdrawn) {
    using T = ClientEventType;
    struct Case {
        const char* name;
        std::vector<T> events;
        std::array<bool, 4> banner_inter_video_big;
    };
    // A placeholder is either on or off and keeps no count, so one hide undoes two shows.
    // HideBanner after ShowInter leaves the interstitial up, and ReturnGame or a value outside the
    // enum changes nothing.
    const Case cases[] = {
        {"nothing yet", {}, {false, false, false, false}},
        {"banner", {T::ShowBanner}, {true, false, false, false}},
        {"banner then hidden", {T::ShowBanner, T::HideBanner}, {false, false, false, false}},
        {"hide alone", {T::HideBanner}, {false, false, false, false}},
        {"shown twice, hidden once",
         {T::ShowBanner, T::ShowBanner, T::HideBanner},
         {false, false, false, false}},
        {"interstitial", {T::ShowInter, T::HideBanner}, {false, true, false, false}},
        {"video", {T::ShowVideo}, {false, false, true, false}},
        {"big native", {T::ShowBigNative, T::HideBanner}, {false, false, false, true}},
        {"back to the game", {T::ShowBanner, T::ReturnGame}, {true, false, false, false}},
        {"a value off the list", {static_cast<T>(42)}, {false, false, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The rows share one overlay, so what the previous row left on, such as its interstitial,
        // has to be cleared before the next row starts.
        hide_all();
        for (T e : c.events)
            dispatch(e);
        EXPECT_EQ(shown(), c.banner_inter_video_big);
    }
    // Checked after the loop, so it also covers the rows whose event has no placeholder to show.
    EXPECT_EQ(log.errors(), 0);
}

TEST_F(AdPanels, TheEditorsHideOfABigNativeAdLeavesItsPlaceholderAndItsCloseControlHidesIt) {
    ads::KorviManager::Instance().ShowBigNative();
    // Under the editor SDK this ends in a log line and no event reaches the overlay, which is why
    // the fourth flag is still true below.
    ads::KorviManager::Instance().HideBigNative();
    EXPECT_TRUE(log.contains("关闭大图广告/hideBigNative"));
    EXPECT_EQ(shown(), (std::array<bool, 4>{false, false, false, true}));
    // A close control hides its own placeholder and nothing else.
    dispatch(ClientEventType::ShowBanner);
    GameObject* close = engine.find("AdBigNativeClose");
    ASSERT_TRUE(close);
    platform::Vector2 at = platform::screen_center(*close);
    // The hit test proves that nothing lies over the close control at that point; otherwise the
    // tap would land elsewhere and the last check would fail for a misleading reason.
    ASSERT_EQ(platform::UiSystem::of(engine).hit(at), close->get_component<platform::Button>());
    platform::Input::of(engine).tap(at);
    // The tap is handled during a step, so the result shows after this frame.
    frames(1);
    EXPECT_EQ(shown(), (std::array<bool, 4>{true, false, false, false}));
}

TEST_F(AdPanels, TheListenerRegistersOnItsFirstStartAndLeavesWhenDestroyed) {
    auto* manager = engine.find(scenes::kAdCanvas)->get_component<ads::ADManager>();
    ASSERT_TRUE(manager);
    for (ClientEventType t : kListened)
        EXPECT_EQ(bus::EventManager::Instance().ListenerCount(t), 1);
    // A second call builds no second overlay.
    scenes::ensure_ad_placeholders();
    frames(1);
    EXPECT_EQ(engine.find_all(scenes::kAdCanvas).size(), 1u);
    EXPECT_EQ(bus::EventManager::Instance().ListenerCount(ClientEventType::ShowBanner), 1);

    // Removes the component and not the canvas, so the placeholders are still there and could be
    // shown if a listener had been left behind. The frame that follows lets the removal take
    // effect before the counts are read.
    engine.destroy(*manager);
    frames(1);
    for (ClientEventType t : kListened) {
        EXPECT_EQ(bus::EventManager::Instance().ListenerCount(t), 0);
        // Dispatching to an event with no listeners must be harmless: nothing appears and no error
        // is logged.
        dispatch(t);
    }
    EXPECT_EQ(shown(), (std::array<bool, 4>{false, false, false, false}));
    EXPECT_EQ(log.errors(), 0);
}

TEST(AdOverlay, ListensOnlyFromItsFirstFrame) {
    // Builds its own engine instead of using the fixture, whose constructor already steps a frame
    // and would hide the moment before registration.
    platform::Engine engine{platform::EngineConfig{nullptr, MOWMAZE_BUILD_DIR "/assets"}};
    platform::headless::install(engine);
    scenes::ensure_ad_placeholders();
    EXPECT_EQ(bus::EventManager::Instance().ListenerCount(ClientEventType::ShowBanner), 0);
    engine.step(1.0f / 60);
    EXPECT_EQ(bus::EventManager::Instance().ListenerCount(ClientEventType::ShowBanner), 1);
    GameObject* canvas = engine.find(scenes::kAdCanvas);
    ASSERT_TRUE(canvas);
    EXPECT_TRUE(canvas->survives_load());
    EXPECT_EQ(canvas->get_component<platform::Canvas>()->sort_order, scenes::kAdSortOrder);
}

TEST_F(AdPanels, HidingABannerPanelHidesTheBannerThenShowsABigNativeAndLaterAnInterstitial) {
    GameObject& p = panel();
    auto& b = p.add_component<ads::ShowBanner>();
    b.bannerCode = "3";
    b.closeNeedShowBigNative = true;
    b.closeNeedShowInter = true;
    // Delay in seconds before the interstitial. The waits below bracket it: nothing after 1.9 s,
    // shown by 2.1 s.
    b.timer = 2;
    p.set_active(true);
    EXPECT_TRUE(log.contains("显示横幅/ShowBanner:3"));
    EXPECT_EQ(shown(), (std::array<bool, 4>{true, false, false, false}));
    EXPECT_EQ(log.lines().back().text, "False");  // a banner is up: no big native ad
    log.clear();

    // Hiding sets off the whole chain: the banner goes, which clears the way for the big native
    // ad, and the interstitial's delay starts. In the other order the big native would be turned
    // down, as it was while the banner was up.
    p.set_active(false);
    EXPECT_TRUE(logged_in_order("关闭横幅/HideBanner", "播放大图广告/showBigNative"));
    EXPECT_EQ(log.count("关闭横幅/HideBanner"), 1);  // withdrawn before the big native asks
    EXPECT_EQ(log.lines().back().text, "True");
    EXPECT_EQ(shown(), (std::array<bool, 4>{false, false, false, true}));
    seconds(1.9);
    EXPECT_FALSE(shown("AdInterstitial"));
    // The panel has been inactive all this time, so the delayed interstitial must not depend on
    // its panel staying active.
    seconds(0.2);
    EXPECT_TRUE(shown("AdInterstitial"));
    EXPECT_EQ(log.count("播放插屏广告/Play InterstitialAd  ads"), 1);
}

TEST_F(AdPanels, ABannerPanelShownOverABigNativeAdTakesItDownFirst) {
    ads::KorviManager::Instance().ShowBigNative();
    GameObject& p = panel();
    auto& b = p.add_component<ads::ShowBanner>();
    b.openNeedShowInter = true;
    b.timer = 1;
    // Drops the lines of the direct ShowBigNative() call, so the order checked next comes from
    // showing the panel alone.
    log.clear();
    p.set_active(true);
    EXPECT_TRUE(logged_in_order("关闭大图广告/hideBigNative", "显示横幅/ShowBanner:0"));
    EXPECT_TRUE(shown("AdBanner"));
    EXPECT_FALSE(shown("AdInterstitial"));
    seconds(1.1);
    EXPECT_TRUE(shown("AdInterstitial"));
}

TEST_F(AdPanels, HidingABigNativePanelWithABannerShowsThatPanelsBanner) {
    GameObject& p = panel();
    auto& n = p.add_component<ads::Tumbo3DBigNative>();
    n.closeNeedShowBanner = true;
    n.bannerCode = "7";
    p.set_active(true);
    EXPECT_TRUE(shown("AdBigNative"));
    log.clear();
    p.set_active(false);
    // The code in the banner's line is the one set on this component, which shows that the chained
    // request carries the panel's own value.
    EXPECT_TRUE(logged_in_order("关闭大图广告/hideBigNative", "显示横幅/ShowBanner:7"));
    EXPECT_TRUE(shown("AdBanner"));
    EXPECT_FALSE(shown("AdInterstitial"));  // not asked for
}

TEST_F(AdPanels, AnInterstitialPanelAsksAtOnceUnlessItsDelayIsOn) {
    struct Case {
        bool delayed;
        float delay;
        bool at_once;
    };
    // The first row sets a 5 s delay with the flag off, to show that the number is then ignored.
    // The second has the flag on with 0.5 s, so nothing shows at once but the ad is up after 0.6
    // s.
    for (Case c : {Case{false, 5, true}, Case{true, 0.5f, false}}) {
        SCOPED_TRACE(c.delayed);
        hide_all();
        GameObject& p = panel();
        auto& inter = p.add_component<ads::KorviInterAdsBase>();
        inter.needDelayShowInter = c.delayed;
        inter.delayTimer = c.delay;
        p.set_active(true);
        EXPECT_EQ(shown("AdInterstitial"), c.at_once);
        seconds(0.6);
        EXPECT_TRUE(shown("AdInterstitial"));
        // The destroyed panel is gone after the next frame, so the following row starts with its
        // own panel alone. The interstitial outlives it, hence hide_all() at the top of the loop.
        engine.destroy(p);
        frames(1);
    }
}

TEST_F(AdPanels, EachRewardButtonWaitingForAVideoLogsItsGiftOnceOnTheFirstSuccess) {
    GameObject& p = engine.create_object("RewardButton");
    auto& reward = p.add_component<ads::ShowReward>();
    auto& other = engine.create_object("RewardButton2").add_component<ads::ShowReward>();
    // Runs the start of both buttons, and each adds its reward rule there; before this frame the
    // size check below would fail.
    frames(1);
    ASSERT_EQ(bus::KorviAdsData::RewardAdsCode.size(), 2u);  // one rule per start
    EXPECT_EQ(bus::KorviAdsData::RewardAdsCode[0].RewardCode(), "1");
    EXPECT_EQ(bus::KorviAdsData::RewardAdsCode[0].OnRewardNumber(), 3);

    reward.SendGift();
    reward.SendGift();
    EXPECT_TRUE(shown("AdRewardedVideo"));
    EXPECT_EQ(log.count("下发奖励"), 0);
    // The third press of the first button and the single press of the second come before any
    // result. One success then settles both, so four presses give two gift lines: one for each
    // button, not one for each press.
    reward.SendGift();
    other.SendGift();
    video_result("1");
    // Three presses of one button wait as one gift; the other button's is its own.
    EXPECT_EQ(log.count("Korvi日志：下发奖励"), 2);
    // The press asked for a 2-minute cool-down.
    EXPECT_TRUE(ads::KorviManager::Instance().GetRewardWaitTimer().has_value());
}

TEST_F(AdPanels, TheDiagnosticCountdownCountsOncePerEnable) {
    GameObject& p = panel();
    p.add_component<ads::RewardCd>();
    p.set_active(true);
    EXPECT_TRUE(logged_in_order("Awake", "OnEnable"));
    seconds(1.4);
    EXPECT_FALSE(log.contains("9"));
    // The waits of 1.4 s and 0.2 s bracket the delayed call, which comes between 1.4 and 1.6 s
    // after enabling. The 3 s that follow show that it does not repeat by itself.
    seconds(0.2);
    EXPECT_EQ(log.lines().back().text, "9");
    seconds(3);
    EXPECT_FALSE(log.contains("8"));
    // Hidden before its call comes: the call is dropped.
    p.set_active(false);
    p.set_active(true);
    // Hidden again in the same frame it was shown, so the call scheduled by that enable is still
    // pending. The 2 s wait below is longer than the delay and proves that it was cancelled, not
    // merely late.
    p.set_active(false);
    EXPECT_EQ(log.lines().back().text, "OnDisable");
    seconds(2);
    EXPECT_FALSE(log.contains("8"));
    // The count lives on the component and survives hiding: it goes on from 9 to 8 instead of
    // starting over, and the cancelled enable used up no number.
    p.set_active(true);
    seconds(1.6);
    EXPECT_EQ(log.lines().back().text, "8");
}

}  // namespace
