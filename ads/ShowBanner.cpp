#include "ads/ShowBanner.h"

#include "bus/KorviAdsData.h"
#include "platform/log.h"

namespace ads {

namespace {
// Written whatever the orchestrator's log switch says.
void log_can_show_big_native() {
    platform::log_info(bus::KorviAdsData::CanShowBigNative ? "True" : "False");
}
}  // namespace

void ShowBanner::on_enable() {
    KorviBannerAdsBase::on_enable();
    log_can_show_big_native();
}

void ShowBanner::on_disable() {
    KorviBannerAdsBase::on_disable();
    log_can_show_big_native();
}

}  // namespace ads
