// The facade through which the game asks the platform SDK for anything, on the scene object
// "SDKManager" (kept across scene loads). It forwards to VeskSDKInterface::Instance() and adds
// the game's rules: purchases only when logged in, ads only when the SDK has one ready, the
// banner and big native ad flags of KorviAdsData, the rewarded video announced on the bus,
// the player's user id, and on Android the back and Home keys as the SDK's exit request.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "bus/IClientEventListener.h"
#include "platform/bindings.h"

namespace sdk {

class SDKManager : public platform::BoundComponent<SDKManager>, public bus::IClientEventListener {
  public:
    static constexpr const char* kObjectName = "SDKManager";

    static void bind(platform::BindTable& t);
    static SDKManager& Instance();

    // The player's user id as the SDK reported it; empty until the first log-in.
    const std::string& GetUid() const { return uid; }
    void SetUid(std::string id) { uid = std::move(id); }

    void Login();
    void switchAccount();
    void Logout();
    void ShowBanner(const std::string& msg);
    void HidenBanner();
    void ShowSplash();
    bool IsInterFlag();
    void ShowInters();
    bool IsVideoFlag();
    void ShowReward();
    void ShowBigNative();
    void HideBigNative();
    void GetGift(const std::string& code);
    void Pay(int32_t Price, const std::string& ProductId, const std::string& ProductName,
             const std::string& ProductDesc);
    void SetPropDeliveredComplete(const std::string& orderId);
    void QueryGameDate(const std::string& url);
    void setGameArchive(const std::string& GameArchiveVersion, const std::string& gameArchive);
    void getGameArchive(const std::string& GameArchiveVersion);
    void ClearGameArchive(const std::string& GameArchiveVersion);
    void UmCustomEvent(const std::string& Event);
    void UmCustomEvents(const std::string& key, const std::string& value);
    // Checks "default" when `str` is absent or empty.
    void getBlockedWords(const std::optional<std::string>& str = std::nullopt);
    int32_t requestChannelValue();
    void Exit();

    void OnClientEventHandler(bus::ClientEventType type, const bus::EventParams& param) override;

    void start() override;
    void update() override;
    void on_destroy() override;

  private:
    std::string uid;
    static inline platform::Ref<SDKManager> _instance;
};

}  // namespace sdk
