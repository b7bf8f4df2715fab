// The one entry point through which screens ask for advertising, on the scene object
// "KorviManager" (kept across scene loads). On top of the SDK facade it keeps a banner and a
// big native ad from being up together, shows interstitials at once, later or on a timer,
// and runs the reward callbacks of KorviAdsData when the SDK reports a watched video, with
// optional per-placement counting and a cool-down whose end is kept in the store.
#pragma once

#include <optional>
#include <string>

#include "platform/bindings.h"

namespace ads {

class KorviManager : public platform::BoundComponent<KorviManager> {
  public:
    static constexpr const char* kObjectName = "KorviManager";
    static constexpr const char* kWaitTimerKey = "KorviRewardAdsWaitTimer";
    // What the log switch of a new instance starts as (the command line may turn it on).
    static inline bool DebugByDefault = false;

    bool canKorviDebug = DebugByDefault;

    static void bind(platform::BindTable& t);
    static KorviManager& Instance();

    void Log(const std::string& debugLog);
    void LogError(const std::string& debugError);

    void ShowBanner(const std::string& msg);
    void ShowBanner();  // placement "0"
    void HideBanner();
    void ShowBigNative();
    void HideBigNative();
    void ShowInter();
    void ShowInter(float delay);
    void ShowReward(bool needCd, double rewardCd);
    void ShowReward(const std::string& adsCode, bool needCd, double rewardCd);
    // "MM:SS" left of the reward cool-down, or nothing when none is running.
    std::optional<std::string> GetRewardWaitTimer();
    void TurnPollBanner(bool show, float showTimer, float delayTimer);
    void TurnPollInter(bool show, float showTimer, float delayTimer);
    std::string CheckMaskWord(const std::string& field);

  private:
    bool OnReward(const std::string& adsCode);
    void SetWatchAdsNumber(const std::string& adsCode, bool init);
    void SetWatchAdsTime(double rewardCd);
    bool CanShowReward();

    static inline platform::Ref<KorviManager> _instance;
};

}  // namespace ads
