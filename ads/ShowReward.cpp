/*
 * Registers the counting rule of placement "1" and, on a press, adds a logging callback before
 * asking KorviManager for the rewarded video.
 */
#include "ads/ShowReward.h"

#include "ads/KorviManager.h"
#include "bus/KorviAdsData.h"

namespace ads {

using bus::KorviAdsData;

void ShowReward::bind(platform::BindTable& t) {
    t.bind("SendGift", &ShowReward::SendGift);
}

void ShowReward::start() {
    KorviAdsData::RewardAdsCode.emplace_back("1", 3);
}

// The callback holds a reference: a button destroyed before the answer logs nothing.
void ShowReward::SendGift() {
    platform::Ref<ShowReward> self = *this;
    // The key ends in this handle's id, so the callbacks of two buttons get different names.
    KorviAdsData::RewardEvent.Add("ShowReward.AddGold#" + std::to_string(self.handle().id()),
                                  [self] {
                                      if (self) self->AddGold();
                                  });
    KorviManager::Instance().ShowReward(true, 2);
}

void ShowReward::AddGold() {
    KorviManager::Instance().Log("下发奖励");
}

}  // namespace ads
