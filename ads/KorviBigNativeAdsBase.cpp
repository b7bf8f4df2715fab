/*
 * Turns the panel's enable and disable into KorviManager calls, with the authored flags choosing
 * the follow-up ads.
 */
#include "ads/KorviBigNativeAdsBase.h"

#include "ads/KorviManager.h"

namespace ads {

void KorviBigNativeAdsBase::on_enable() {
    KorviManager::Instance().ShowBigNative();
    if (openNeedShowInter) KorviManager::Instance().ShowInter(timer);
}

void KorviBigNativeAdsBase::on_disable() {
    // Withdrawn first, so that the banner does not overlap it.
    KorviManager::Instance().HideBigNative();
    if (closeNeedShowBanner) KorviManager::Instance().ShowBanner(bannerCode);
    if (closeNeedShowInter) KorviManager::Instance().ShowInter(timer);
}

}  // namespace ads
