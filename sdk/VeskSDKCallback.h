// The receiver of the platform host's messages, on the scene object "SefiReceive": each
// inbound JSON message is decoded and raised as the matching callback of the SDK interface.
// It also holds whether the player is logged in.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>

#include "platform/bindings.h"

namespace sdk {

class VeskSDKCallback : public platform::BoundComponent<VeskSDKCallback> {
  public:
    static constexpr const char* kObjectName = "SefiReceive";
    // Inbound messages larger than this, or nested deeper, are refused before parsing.
    static constexpr size_t kMaxMessageBytes = 64 * 1024;
    static constexpr int kMaxNesting = 16;

    bool IsLogin = false;

    static void bind(platform::BindTable& t);

    // The receiver, found on "SefiReceive" or made there (kept across scene loads) on first
    // use. Null, with an error line, only when an authored "SefiReceive" carries none.
    static VeskSDKCallback* InitCallback();
    // The receiver's IsLogin (false without a receiver), and setting it.
    static bool LoggedIn();
    static void SetLoggedIn(bool on);

    // The host's entry point: one JSON object with "type" and "msg".
    void recieveMessageFromAndroid(const std::string& data);
    void Dowork(int32_t Type, const std::string& msg);

    // Each calls the handler in the slot of the same name, when there is one.
    void OnInitSDKSuccessful();
    void OnInitSDKFail();
    void OnLoginSuccess();  // and then sets IsLogin
    void OnLoginFail();
    void OnLoginOut();
    void OnSwitchAccount();
    void OnRewardVideo(const std::string& code);
    void OnRedeemResult(int32_t propNumber, const std::string& propType, const std::string& msg);
    void OnPayResult(int32_t code, const std::string& productId, const std::string& orderId);
    void OnResourceResult(const std::string& msg);
    void OnGameArchiveResult(const std::string& msg);
    void OnBlockedWordsResult(bool reqSuccess, bool isContain);

  private:
    static inline platform::Ref<VeskSDKCallback> _instance;
    static inline std::mutex _lock;
};

}  // namespace sdk
