// Where calls into the native iOS SDK plugin belong, on the scene object "IOSSDKManager"
// (kept across scene loads). Without a native plugin every operation is empty.
#pragma once

#include <string>

#include "platform/component.h"
#include "platform/object.h"

namespace sdk {

class IOSSDKManager : public platform::Component {
  public:
    static constexpr const char* kObjectName = "IOSSDKManager";
    static IOSSDKManager& Instance();

    void SefiSDKInit() {}
    void SefiSDKLogin() {}
    void SefiSDKLogOut() {}
    void SefiSDKSwitchAccount() {}
    void SefiSDKPay(const std::string&) {}
    void SefiSdkLogout() {}
    void SefiSdkShowBanner() {}
    void SefiSdkHiddenBanner() {}
    void SefiSdkShowInters() {}
    void SefiSdkShowVideo() {}

  private:
    static inline platform::Ref<IOSSDKManager> _instance;
};

}  // namespace sdk
