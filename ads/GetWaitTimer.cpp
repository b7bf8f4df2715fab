#include "ads/GetWaitTimer.h"

#include "ads/KorviManager.h"

namespace ads {

void GetWaitTimer::bind(platform::BindTable& t) {
    t.bind("GetRewardWaitTimer", &GetWaitTimer::GetRewardWaitTimer);
}

// Never cancelled here: each enable starts one more repetition.
void GetWaitTimer::on_enable() {
    invoke_repeating("GetRewardWaitTimer", 0, 1);
}

void GetWaitTimer::GetRewardWaitTimer() {
    if (!wait) return;
    wait->text = KorviManager::Instance().GetRewardWaitTimer().value_or("");
}

}  // namespace ads
