/*
 * Forwards ad requests to the SDK facade and adds timers, reward handling and word masking.
 * ShowReward leaves a result handler in the SDK interface before it asks for the video; the answer
 * then updates the counter or cool-down in the engine's store and runs or drops the callbacks
 * waiting in RewardEvent. GetRewardWaitTimer reads that stored cool-down back. Delayed and
 * repeated ads are called by bound name and end in the overloads without parameters.
 */
#include "ads/KorviManager.h"

#include <chrono>
#include <cmath>

#include "ads/KorviMaskWordManager.h"
#include "bus/KorviAdsData.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/wall_clock.h"
#include "sdk/SDKManager.h"
#include "sdk/VeskSDKInterface.h"

namespace ads {

using bus::KorviAdsData;

namespace {

sdk::SDKManager& facade() {
    return sdk::SDKManager::Instance();
}

platform::Store& store() {
    return platform::engine().store();
}

std::string yes_no(bool v) {
    return v ? "True" : "False";
}

}  // namespace

// The repeating and delayed calls reach these by name.
void KorviManager::bind(platform::BindTable& t) {
    // Both names are overloaded, so the casts pick the versions without parameters.
    t.bind("ShowBanner", static_cast<void (KorviManager::*)()>(&KorviManager::ShowBanner));
    t.bind("ShowInter", static_cast<void (KorviManager::*)()>(&KorviManager::ShowInter));
}

KorviManager& KorviManager::Instance() {
    // Also true once the manager object has been destroyed: the reference is then empty and a new
    // manager is made.
    if (!_instance) {
        platform::GameObject& o = platform::engine().create_object(kObjectName);
        _instance = o.add_component<KorviManager>();
        o.set_survives_load();
    }
    return *_instance;
}

void KorviManager::Log(const std::string& debugLog) {
    if (canKorviDebug) platform::log_info("Korvi日志：" + debugLog);
}

void KorviManager::LogError(const std::string& debugError) {
    if (canKorviDebug) platform::log_error("Korvi警告：" + debugError);
}

void KorviManager::ShowBanner(const std::string& msg) {
    if (!KorviAdsData::CanShowBanner) facade().HideBigNative();  // a big native ad is up
    facade().ShowBanner(msg);
    Log("展示banner");
}

void KorviManager::ShowBanner() {
    ShowBanner("0");
}

void KorviManager::HideBanner() {
    facade().HidenBanner();
    Log("隐藏banner");
}

void KorviManager::ShowBigNative() {
    if (!KorviAdsData::CanShowBigNative) facade().HidenBanner();  // a banner is up
    facade().ShowBigNative();
    Log("展示大图");
}

void KorviManager::HideBigNative() {
    facade().HideBigNative();
    Log("隐藏大图");
}

void KorviManager::ShowInter() {
    facade().ShowInters();
    Log("播放插屏");
}

void KorviManager::ShowInter(float delay) {
    invoke("ShowInter", delay);
}

// showTimer is the wait before the first banner and delayTimer the gap between later ones, in
// seconds: (true, 5, 30) asks for banners at about 5, 35 and 65 s.
void KorviManager::TurnPollBanner(bool show, float showTimer, float delayTimer) {
    if (show)
        invoke_repeating("ShowBanner", showTimer, delayTimer);
    else
        cancel_invoke("ShowBanner");
}

void KorviManager::TurnPollInter(bool show, float showTimer, float delayTimer) {
    if (show)
        invoke_repeating("ShowInter", showTimer, delayTimer);
    else
        cancel_invoke("ShowInter");  // a pending ShowInter(delay) too: the same name
}

// The result handlers hold a reference to the orchestrator: one that outlived it does
// nothing.
void KorviManager::ShowReward(bool needCd, double rewardCd) {
    platform::Ref<KorviManager> self = *this;
    // Set before the video is asked for, so that the answer finds this request's settings.
    sdk::VeskSDKInterface::Instance().OnRewardVideo = [self, needCd,
                                                       rewardCd](const std::string& code) {
        if (!self) return;
        if (needCd) self->SetWatchAdsTime(rewardCd);  // success or not
        if (code == "1") {
            KorviAdsData::RewardEvent.Invoke();
            // Callbacks serve one video only: left in the list, they would run again at the next
            // success.
            KorviAdsData::RewardEvent.RemoveAll();
            self->Log("激励视频播放成功");
        } else {
            KorviAdsData::RewardEvent.RemoveAll();
            self->Log("激励视频播放失败");
        }
    };
    facade().ShowReward();
}

// The counted form: each success adds one to the counter of adsCode, and the callbacks run only
// when a rule for that code is met. With the rule ("1", 3) and a counter at 0, the first two
// successes drop their callbacks, and the third runs them and sets the counter back to 0.
void KorviManager::ShowReward(const std::string& adsCode, bool needCd, double rewardCd) {
    platform::Ref<KorviManager> self = *this;
    sdk::VeskSDKInterface::Instance().OnRewardVideo = [self, adsCode, needCd,
                                                       rewardCd](const std::string& code) {
        if (!self) return;
        if (needCd) self->SetWatchAdsTime(rewardCd);
        if (code != "1") {
            KorviAdsData::RewardEvent.RemoveAll();
            self->Log("激励视频播放失败");
            return;
        }
        self->Log("激励视频播放成功");
        // Counted before the rule is tested, so the video just watched is included.
        self->SetWatchAdsNumber(adsCode, false);
        self->Log("判断是否达成下发奖励条件：" + yes_no(self->OnReward(adsCode)));
        if (self->OnReward(adsCode)) {
            KorviAdsData::RewardEvent.Invoke();
            KorviAdsData::RewardEvent.RemoveAll();
            self->SetWatchAdsNumber(adsCode, true);
        } else {
            KorviAdsData::RewardEvent.RemoveAll();
        }
    };
    facade().ShowReward();
}

// One code may have several rules, as each ShowReward start adds one; the lowest number then
// decides. A code without a rule is never met, so its callbacks do not run.
bool KorviManager::OnReward(const std::string& adsCode) {
    int64_t watched = store().get_int(adsCode, 0);
    for (const auto& rule : KorviAdsData::RewardAdsCode)
        if (rule.RewardCode() == adsCode && rule.OnRewardNumber() <= watched) return true;
    return false;
}

// The store key is the bare adsCode, so a code must differ from the store's other keys, such as
// "savelevel".
void KorviManager::SetWatchAdsNumber(const std::string& adsCode, bool init) {
    if (init) {
        store().set_int(adsCode, 0);
        Log("重置播放次数");
    } else {
        store().add_int(adsCode, 1);
    }
    Log("广告点：" + adsCode + "-------已播放次数：" + std::to_string(store().get_int(adsCode, 0)));
}

// rewardCd is in minutes: 2 gives 2 * 60e6 = 120,000,000 microseconds, an end two minutes from
// now. The range tests must stay ahead of the cast to int64_t, which is undefined for a double
// that does not fit. A NaN or an infinity of either sign ends at kLatest.
void KorviManager::SetWatchAdsTime(double rewardCd) {
    platform::WallClock& clock = platform::engine().wall_clock();
    // Whole microseconds of the cool-down; a value no clock can reach ends at its last day.
    double us = rewardCd * 60e6;
    // Read once, so that the range tests and the sum use the same moment.
    platform::LocalTime now = clock.now();
    platform::LocalTime end;
    if (!std::isfinite(us) || us >= std::chrono::duration_cast<std::chrono::microseconds>(
                                        platform::WallClock::kLatest - now)
                                        .count())
        end = platform::WallClock::kLatest;
    else if (us <= std::chrono::duration_cast<std::chrono::microseconds>(
                       platform::WallClock::kEarliest - now)
                       .count())
        end = platform::WallClock::kEarliest;
    else
        end = now + std::chrono::microseconds(static_cast<int64_t>(us));
    store().set_string(kWaitTimerKey, platform::WallClock::format(end));
}

bool KorviManager::CanShowReward() {
    if (!store().has_key(kWaitTimerKey)) return true;
    std::string text = store().get_string(kWaitTimerKey);
    std::optional<platform::LocalTime> end = platform::WallClock::parse(text);
    if (!end) {
        // Never written so by the game: treated as no cool-down, replaced by the next one.
        platform::log_error(std::string("the reward cool-down end \"") + text +
                            "\" cannot be read; no cool-down is running");
        return true;
    }
    // Strictly later: at the stored end itself the cool-down still runs. The key stays in the
    // store afterwards, and an end in the past means that a reward may be shown.
    return platform::engine().wall_clock().now() > *end;
}

std::optional<std::string> KorviManager::GetRewardWaitTimer() {
    if (CanShowReward()) return std::nullopt;
    // CanShowReward returned false, which it does only after parsing this text, so the result is
    // dereferenced without a test.
    auto end = *platform::WallClock::parse(store().get_string(kWaitTimerKey));
    auto left = end - platform::engine().wall_clock().now();
    // Minutes and seconds of what is left; hours and days are not shown.
    auto seconds = std::chrono::duration_cast<std::chrono::seconds>(left).count();
    // With 3725 s left, 3725 / 60 is 62 and 62 % 60 is 2, while 3725 % 60 is 5: the text is
    // "02:05".
    char text[8];
    std::snprintf(text, sizeof text, "%02d:%02d", static_cast<int>((seconds / 60) % 60),
                  static_cast<int>(seconds % 60));
    return std::string(text);
}

std::string KorviManager::CheckMaskWord(const std::string& field) {
    KorviMaskWordManager* words = KorviMaskWordManager::Instance();
    // Without a loaded list the text goes back unmasked.
    if (!words) return field;
    // Only a text equal to a blocked word, letter case included, is masked; a blocked word inside
    // a longer text is left alone.
    for (const auto& entry : words->dataArray)
        if (entry.field == field) return "**";
    return field;
}

}  // namespace ads
