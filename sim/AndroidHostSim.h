// A stand-in for the Android host activity on the desktop (--sdk android-sim). The game's own
// Android channel (SDKInterfaceAndroid) calls it through the Java bridge as it would call the
// activity on a device; it answers as a device's SDK does, later and only through the host
// message path, with the JSON text the receiver "SefiReceive" reads. What it shows (the
// rewarded video, the purchase dialog, the ads) lives on an overlay the scenes build; this
// component holds the host's side of the protocol: the account, the orders, the gift table,
// the cloud saves and the flags. Timers run in game time (unscaled, so a paused game still
// plays its video), through delayed calls and the frame update; nothing sleeps.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/bindings.h"
#include "platform/game_object.h"
#include "platform/ui.h"
#include "scenes/GameAssets.h"

namespace sim {

class AndroidHostSim : public platform::BoundComponent<AndroidHostSim> {
  public:
    static constexpr const char* kObjectName = "AndroidHost";
    // Cloud saves are kept in the settings store, one string per archive version under this
    // prefix, so they outlive the run as a server's copy would.
    static constexpr const char* kArchiveKey = "AndroidHost.gameArchive.";
    // A gift code once redeemed is marked under this prefix and not paid again.
    static constexpr const char* kGiftKey = "AndroidHost.gift.";
    // The last order number handed out, so order ids stay unique across runs.
    static constexpr const char* kOrderKey = "AndroidHost.order";
    // When this install first ran, in wall-clock seconds: the ad network's pacing counts from it.
    static constexpr const char* kInstallKey = "AndroidHost.installedAt";
    // What a closed video answers: anything but "1" is a failure.
    static constexpr const char* kVideoClosed = "0";

    struct GiftCode {
        std::string code;
        int32_t propNumber;
        std::string propType;
    };

    // --- Authored by the overlay ---------------------------------------------------------
    float initDelay = 0.2f;   // the SDK reports its start this long after launch
    float loginDelay = 0.8f;  // the log-in screen answers this long after it was asked
    float videoSeconds = 5;   // a rewarded video's length
    std::string userIdPrefix = "sim-user-";
    int32_t channel = 0;
    std::vector<GiftCode> gifts;
    // Whether a text holds a word of the game's blocked-word list; unset: the query fails.
    std::function<bool(const std::string&)> containsBlockedWord;

    // The flags the availability queries answer; a script may turn them off (SetVideoFlag).
    bool videoFlag = true;
    bool intersFlag = true;
    bool bigNativeFlag = true;
    bool supportExit = false;
    // How the ad network paces interstitials, as real ones do: none in the first
    // `interAfterInstall` seconds of a fresh install, then at most one every `interEvery`
    // seconds (wall clock); a request within either has "no interstitial ready". 0 turns one off.
    double interAfterInstall = 120, interEvery = 45;

    // The overlay's parts.
    platform::Ref<platform::GameObject> video, payDialog, banner, inter, bigNative;
    platform::Ref<platform::Text> videoCountdown, payText, payPrice, bannerText;

    static void bind(platform::BindTable& t);
    // The host of this run; null when there is none.
    static AndroidHostSim* Instance();

    // --- The activity's methods, as the bridge calls them ----------------------------------
    void ReceiveMessageFromGame(int32_t type, const std::string& msg);

    // --- The overlay's controls ------------------------------------------------------------
    void CloseVideo();  // early: the video answers a failure
    void ConfirmPay();
    void CancelPay();
    void CloseInters();
    void CloseBigNative();

    // --- Test doors: "true" or "false" ------------------------------------------------------
    void SetVideoFlag(const std::string& on);
    void SetIntersFlag(const std::string& on);
    // "AFTER EVERY" in seconds (such as "0 0": an interstitial whenever one is asked for).
    void SetInterPacing(const std::string& seconds);

    void awake() override;
    void start() override;
    void update() override;
    void on_destroy() override;

  private:
    void AnswerInit();
    void AnswerLogin();
    // One inbound message {"type":type,"msg":msg} to the receiver, through the host queue.
    void answer(int32_t type, const std::string& msg);
    void pay(const std::string& purchase);
    void pay_result(int32_t code);
    void gift(const std::string& code);
    void archive_answer(const std::string& text);
    void show(const platform::Ref<platform::GameObject>& part, bool on);
    // Whether the pacing lets an interstitial show now; the why in `no` when not.
    bool inter_ready(std::string& no) const;
    double wall_seconds() const;
    double lastInter_ = -1;                  // wall-clock seconds of the last interstitial shown
    std::vector<scenes::Product> products_;  // the prices the pay sheet shows

    // The account: logged in, and the number its user id ends in.
    bool loggedIn = false;
    int account = 1001;
    // The rewarded video playing, and its seconds left.
    bool videoPlaying = false;
    float videoLeft = 0;
    // The purchase the dialog asks about.
    std::string payingProduct, payingOrder;
    // Orders paid and not yet confirmed delivered, those confirmed, and their count.
    std::vector<std::string> undelivered, deliveredOrders;
    int delivered = 0;

    static inline platform::Ref<AndroidHostSim> instance_;
};

}  // namespace sim
