// The SDK off the device (editor and desktop builds): every request writes one bilingual log
// line, the five ad display requests raise client events for the placeholder ad panels,
// log-in and log-out switch the receiver's flag directly, and every availability query says
// yes. It never answers through the callback slots.
#pragma once

#include "sdk/VeskSDKInterface.h"

namespace sdk {

class SDKInterfaceDefault : public VeskSDKInterface {
  public:
    SDKInterfaceDefault() = default;

    void Login() override;
    void SwitchAccount() override;
    void Logout() override;
    void ShowBanner(const std::string& msg) override;
    void HideBanner() override;
    void ShowSplash() override;
    bool getIntersFlag() override;
    void ShowInters() override;
    bool getVideoFlag() override;
    void ShowReward() override;
    bool getBigNativeFlag() override;
    void showBigNative() override;
    void hideBigNative() override;
    void checkBigNative() override;
    void Pay(int32_t Price, const std::string& ProductId, const std::string& ProductName,
             const std::string& ProductDesc) override;
    void SetPropDeliveredComplete(const std::string& orderId) override;
    void Gift(const std::string& msg) override;
    bool isSupportExit() override;
    void Exit() override;
    void queryGameData(const std::string& Url) override;
    void setGameArchive(const std::string& gameArchiveVersion,
                        const std::string& gameArchive) override;
    void getGameArchive(const std::string& gameArchiveVersion) override;
    void ClearGameArchive(const std::string& gameArchiveVersion) override;
    void Openforum() override;
    void OpenMoreGame() override;
    void UmCustomEvent(const std::string& Event) override;
    void UmCustomEvents(const std::string& key, const std::string& value) override;
    void UmRegisterEvent(const std::string& Event) override;
    void getBlockedWords(const std::string& words) override;
    int32_t requestChannelValue() override;
};

}  // namespace sdk
