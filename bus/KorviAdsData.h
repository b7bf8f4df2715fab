// The ad state shared by the SDK facade and the ad layer: reward rules, reward callbacks and
// the two flags that keep a banner and a big native ad from being up together.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace bus {

class KorviAdsData {
  public:
    // How many successful rewarded videos of one placement code earn one reward.
    class KorviReward {
      public:
        KorviReward(std::string rewardCode, int32_t onRewardNumber)
            : RewardCode_(std::move(rewardCode)), OnRewardNumber_(onRewardNumber) {}
        const std::string& RewardCode() const { return RewardCode_; }
        int32_t OnRewardNumber() const { return OnRewardNumber_; }

      private:
        std::string RewardCode_;
        int32_t OnRewardNumber_;
    };

    // Parameterless callbacks, run in the order added.
    class Callbacks {
      public:
        void Add(std::function<void()> f) { list_.push_back({{}, std::move(f)}); }
        // A callback named by `key` (what it does and for whom) waits at most once: adding
        // it again before the callbacks run changes nothing, so a button pressed several
        // times before one result pays once.
        void Add(std::string key, std::function<void()> f) {
            for (const Entry& e : list_)
                if (e.key == key) return;
            list_.push_back({std::move(key), std::move(f)});
        }
        void RemoveAll() { list_.clear(); }
        // Runs the callbacks present when it starts; one added meanwhile waits for the next.
        void Invoke() const {
            auto now = list_;
            for (auto& e : now)
                if (e.f) e.f();
        }
        bool Empty() const { return list_.empty(); }
        size_t Size() const { return list_.size(); }

      private:
        struct Entry {
            std::string key;  // empty: not named, never merged
            std::function<void()> f;
        };
        std::vector<Entry> list_;
    };

    static inline std::vector<KorviReward> RewardAdsCode;
    static inline Callbacks RewardEvent;
    static inline bool CanShowBanner = true;     // false while a big native ad is up
    static inline bool CanShowBigNative = true;  // false while a banner is up
};

}  // namespace bus
