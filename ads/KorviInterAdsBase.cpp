#include "ads/KorviInterAdsBase.h"

#include "ads/KorviManager.h"

namespace ads {

// A delayed interstitial belongs to the orchestrator: it comes even if the panel is gone.
void KorviInterAdsBase::on_enable() {
    if (needDelayShowInter)
        KorviManager::Instance().ShowInter(delayTimer);
    else
        KorviManager::Instance().ShowInter();
}

}  // namespace ads
