#include "ads/KorviBannerAdsBase.h"

#include "ads/KorviManager.h"

namespace ads {

void KorviBannerAdsBase::on_enable() {
    KorviManager::Instance().ShowBanner(bannerCode);
    if (openNeedShowInter) KorviManager::Instance().ShowInter(timer);
}

// The banner goes before a big native ad comes: the two are never up together.
void KorviBannerAdsBase::on_disable() {
    KorviManager::Instance().HideBanner();
    if (closeNeedShowBigNative) KorviManager::Instance().ShowBigNative();
    if (closeNeedShowInter) KorviManager::Instance().ShowInter(timer);
}

}  // namespace ads
