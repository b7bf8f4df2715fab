/*
 * Turns a panel's showing and hiding into big native ad requests to KorviManager, made at once or
 * after showAfter seconds counted frame by frame.
 */
#include "ads/KorviBigNativeAdsBase.h"

#include "ads/KorviManager.h"
#include "platform/engine.h"

namespace ads {

void KorviBigNativeAdsBase::on_enable() {
    if (showAfter > 0)
        start_routine(show_later());  // ends with the panel, if it goes first
    else
        show();
}

void KorviBigNativeAdsBase::show() {
    KorviManager::Instance().ShowBigNative();
    if (openNeedShowInter) KorviManager::Instance().ShowInter(timer);
}

platform::Routine KorviBigNativeAdsBase::show_later() {
    // Unscaled time is summed after each awaited frame, so the wait goes on at time scale 0.
    for (float waited = 0; waited < showAfter;) {
        co_await platform::next_frame();
        waited += platform::engine().clock().unscaled_delta_time();
    }
    show();
}

void KorviBigNativeAdsBase::on_disable() {
    KorviManager::Instance().HideBigNative();
    if (closeNeedShowBanner) KorviManager::Instance().ShowBanner(bannerCode);
    if (closeNeedShowInter) KorviManager::Instance().ShowInter(timer);
}

}  // namespace ads
