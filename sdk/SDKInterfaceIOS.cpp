/*
 * Hands both ad requests to the IOSSDKManager singleton; the rewarded video also leaves a log
 * line.
 */
#include "sdk/SDKInterfaceIOS.h"

#include "platform/log.h"
#include "sdk/IOSSDKManager.h"

namespace sdk {

void SDKInterfaceIOS::ShowInters() {
    IOSSDKManager::Instance().SefiSdkShowInters();
}

void SDKInterfaceIOS::ShowReward() {
    IOSSDKManager::Instance().SefiSdkShowVideo();
    platform::log_info("IOS激励视频调用");
}

}  // namespace sdk
