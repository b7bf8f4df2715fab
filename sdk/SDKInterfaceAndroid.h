// The SDK on Android: the platform SDK lives in the host activity. Every request is one
// outbound message (ReceiveMessageFromGame with a SendAndroid code and a text payload); the
// availability queries and the channel number are direct calls of host methods. All of it goes
// through the engine's Java bridge; answers come back later as inbound host messages.
#pragma once

#include <cstdint>
#include <string>

#include "platform/java/java_bridge.h"
#include "sdk/VeskSDKInterface.h"

namespace sdk {

class SDKInterfaceAndroid : public VeskSDKInterface {
  public:
    // Looks up the host activity once, from the player class's current-activity field.
    SDKInterfaceAndroid();

    // One call of the host's ReceiveMessageFromGame(int, String).
    void SendMessageToAndroid(int32_t Type, const std::string& msg);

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
    bool takes_payments() const override { return true; }

  private:
    // A call of the host activity's `method` expecting no result; a failure is logged and
    // the call returns.
    void SDKCall(const char* method, const platform::JavaArgs& param);
    // The same expecting a T (bool or int32_t): the host's answer, or false / 0 on failure.
    template <class T>
    T SDKCall(const char* method, const platform::JavaArgs& param);

    // The host activity; empty when the host provided none.
    platform::JavaObject jo;
};

}  // namespace sdk
