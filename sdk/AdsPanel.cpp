/*
 * Wires each ad button to one call, show and hide requests through SDKManager and availability
 * queries straight to VeskSDKInterface. The handlers capture nothing and look the singleton up on
 * each press.
 */
#include "sdk/AdsPanel.h"

#include "platform/log.h"
#include "sdk/PanelWiring.h"
#include "sdk/SDKManager.h"
#include "sdk/VeskSDKInterface.h"

namespace sdk {

void AdsPanel::start() {
    on_press(*this, ShowBannerAD, "ShowBannerAD", [] { SDKManager::Instance().ShowBanner("0"); });
    on_press(*this, HideBannerAD, "HideBannerAD", [] { SDKManager::Instance().HidenBanner(); });
    on_press(*this, GetInterFlag, "GetInterFlag",
             [] { VeskSDKInterface::Instance().getIntersFlag(); });
    on_press(*this, ShowInterAD, "ShowInterAD", [] { SDKManager::Instance().ShowInters(); });
    on_press(*this, GetRewardADFlag, "GetRewardADFlag",
             [] { VeskSDKInterface::Instance().getVideoFlag(); });
    on_press(*this, ShowRewardAD, "ShowRewardAD", [] {
        // Assigned before ShowReward, so an answer that comes at once already finds this handler.
        // Only "1" logs the success text; "0" or any other code logs the failure.
        VeskSDKInterface::Instance().OnRewardVideo = [](const std::string& code) {
            platform::log_info(code == "1" ? "激励视频播放成功" : "激励视频播放失败");
        };
        SDKManager::Instance().ShowReward();
    });
    on_press(*this, GetBigNativeAD, "GetBigNativeAD",
             [] { VeskSDKInterface::Instance().getBigNativeFlag(); });
    on_press(*this, ShowBigNativeAD, "ShowBigNativeAD",
             [] { SDKManager::Instance().ShowBigNative(); });
}

}  // namespace sdk
