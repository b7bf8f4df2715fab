// The one interface through which the game reaches the platform SDK. Requests go out through
// its operations; the platform answers later with messages that the receiver (VeskSDKCallback)
// turns into calls of the handlers in the slots below. Each slot holds one handler, replaced
// by plain assignment, so the last subscriber gets the next answer.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace sdk {

// Which implementation a run uses. A device build is fixed by its target; the desktop picks
// with --sdk; the Android kind is reached on the desktop only through StartRun (tests).
enum class SdkKind { Editor, IOS, Android };

std::string_view sdk_kind_name(SdkKind kind);

class VeskSDKInterface {
  public:
    using InitSDKSuccessful = std::function<void()>;
    using InitSDKFail = std::function<void()>;
    using LoginSuccess = std::function<void()>;
    using LoginFailResult = std::function<void()>;
    using LogOutResult = std::function<void()>;
    using SwitchAccountResult = std::function<void()>;
    using RewardVideo = std::function<void(const std::string& code)>;
    using RedeemResult = std::function<void(int32_t propNumber, const std::string& propType,
                                            const std::string& msg)>;
    using PayResult =
        std::function<void(int32_t code, const std::string& productId, const std::string& orderId)>;
    using ResourceResult = std::function<void(const std::string& msg)>;
    using GameArchiveResult = std::function<void(const std::string& msg)>;
    using BlockedWordsResult = std::function<void(bool reqSuccess, bool isContain)>;

    virtual ~VeskSDKInterface() = default;

    // The implementation of this run, made on first access.
    static VeskSDKInterface& Instance();
    // A run starts here: the next Instance() makes a fresh implementation of `kind`, with
    // every slot empty. Called once by the game session before its first frame (and by tests).
    static void StartRun(SdkKind kind);
    static SdkKind Kind();
    // True where the run picks the implementation (desktop builds); a device build's target
    // fixes it.
    static bool ChosenPerRun();

    // --- Callback slots ----------------------------------------------------------------
    InitSDKSuccessful OnInitSDKSuccessful;
    InitSDKFail OnInitSDKFail;
    LoginSuccess OnLoginSuccess;
    LoginFailResult OnLoginFail;
    LogOutResult OnLoginOut;
    SwitchAccountResult OnSwitchAccount;
    RewardVideo OnRewardVideo;
    RedeemResult OnRedeemResult;
    PayResult OnPayResult;
    ResourceResult OnResourceResult;
    GameArchiveResult OnGameArchiveResult;
    BlockedWordsResult OnBlockedWordsResult;

    // --- Requests ----------------------------------------------------------------------
    virtual void Login() = 0;
    virtual void SwitchAccount() = 0;
    virtual void Logout() = 0;
    virtual void ShowBanner(const std::string& msg) = 0;
    virtual void HideBanner() = 0;
    virtual void ShowSplash() = 0;
    virtual bool getIntersFlag() = 0;
    virtual void ShowInters() = 0;
    virtual bool getVideoFlag() = 0;
    virtual void ShowReward() = 0;
    virtual bool getBigNativeFlag() = 0;
    virtual void showBigNative() = 0;
    virtual void hideBigNative() = 0;
    virtual void checkBigNative() = 0;
    virtual void Pay(int32_t Price, const std::string& ProductId, const std::string& ProductName,
                     const std::string& ProductDesc) = 0;
    virtual void SetPropDeliveredComplete(const std::string& orderId) = 0;
    virtual void Gift(const std::string& msg) = 0;
    virtual bool isSupportExit() = 0;
    virtual void Exit() = 0;
    virtual void queryGameData(const std::string& Url) = 0;
    virtual void setGameArchive(const std::string& gameArchiveVersion,
                                const std::string& gameArchive) = 0;
    virtual void getGameArchive(const std::string& gameArchiveVersion) = 0;
    virtual void ClearGameArchive(const std::string& gameArchiveVersion) = 0;
    virtual void Openforum() = 0;
    virtual void OpenMoreGame() = 0;
    virtual void UmCustomEvent(const std::string& Event) = 0;
    virtual void UmCustomEvents(const std::string& key, const std::string& value) = 0;
    virtual void UmRegisterEvent(const std::string& Event) = 0;
    virtual void getBlockedWords(const std::string& words) = 0;
    virtual int32_t requestChannelValue() = 0;

    // Whether Pay reaches a store that charges the player and answers in OnPayResult; where
    // it does not, what is bought is handed over at once.
    virtual bool takes_payments() const { return false; }

  protected:
    VeskSDKInterface() = default;
};

}  // namespace sdk
