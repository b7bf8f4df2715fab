#include "sdk/SDKManager.h"

#include <cstdint>
#include <string_view>

#include "bus/EventManager.h"
#include "bus/KorviAdsData.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/utf8.h"
#include "sdk/VeskSDKCallback.h"
#include "sdk/VeskSDKInterface.h"

namespace sdk {

using bus::ClientEventType;
using bus::EventManager;
using bus::KorviAdsData;

namespace {
VeskSDKInterface& sdk() {
    return VeskSDKInterface::Instance();
}

// The most bytes the answer to a cloud-save request takes when it brings `archive` back:
// {"type":"12","msg":"{\"gameArchive\":\"...\"}"} (the type as text or number), the archive
// escaped twice by the most escaping writer a host may have ('"', '\' and '/' escaped,
// control characters and DEL and all beyond ASCII as \uXXXX, a malformed byte as \uFFFD).
size_t archive_answer_bytes(std::string_view archive) {
    size_t n = std::string_view(R"({"type":"12","msg":"{\"gameArchive\":\"\"}"})").size();
    for (size_t i = 0; i < archive.size();) {
        const uint32_t cp = platform::utf8::next(archive, i);
        if (cp == '"' || cp == '\\' || cp == '/')
            n += 4;  // \" becomes \\\" in the answer's text
        else if (cp >= 0x20 && cp < 0x7F)
            n += 1;
        else if (cp != platform::utf8::kInvalid && cp >= 0x10000)
            n += 14;  // two UTF-16 units, each \uXXXX with its backslash escaped again
        else
            n += 7;  // one \uXXXX, its backslash escaped again
    }
    return n;
}
}  // namespace

void SDKManager::bind(platform::BindTable& t) {
    t.field("uid", &SDKManager::uid);
}

SDKManager& SDKManager::Instance() {
    // Unlike VeskSDKCallback::InitCallback, this does not search for an authored object of the
    // same name; an empty _instance always leads to a new one.
    if (!_instance) {
        platform::GameObject& o = platform::engine().create_object(kObjectName);
        _instance = o.add_component<SDKManager>();
        // The receiver exists before any request can be answered.
        VeskSDKCallback::InitCallback();
        o.set_survives_load();
    }
    return *_instance;
}

void SDKManager::start() {
    EventManager::Instance().RegisterClientEventListener(ClientEventType::ReturnGame, *this);
}

void SDKManager::on_destroy() {
    // The bus was given this component itself as listener, so the registration has to end with it.
    EventManager::Instance().UnRegisterClientEventListener(ClientEventType::ReturnGame, *this);
}

void SDKManager::update() {
    platform::Engine& e = platform::engine();
    if (e.app().platform() != platform::RuntimePlatform::Android) return;
    // Android's back button arrives as Escape. Both keys are looked at every frame, so both
    // in one frame ask twice.
    platform::Input& input = platform::Input::of(e);
    if (input.key_down(platform::Key::Escape)) Exit();
    if (input.key_down(platform::Key::Home)) Exit();
}

void SDKManager::OnClientEventHandler(ClientEventType, const bus::EventParams&) {}

void SDKManager::Login() {
    // A player who is already logged in causes no second request, so the log-in handlers do not
    // run again.
    if (VeskSDKCallback::LoggedIn()) {
        platform::log_info("玩家已经登录");
        return;
    }
    sdk().Login();
}

void SDKManager::switchAccount() {
    sdk().SwitchAccount();
}

void SDKManager::Logout() {
    sdk().Logout();
}

void SDKManager::ShowBanner(const std::string& msg) {
    sdk().ShowBanner(msg);
    // Blocks the big native ad while the banner is up. ShowBigNative below does not read this
    // flag; it is there for the code that decides whether to call it.
    KorviAdsData::CanShowBigNative = false;
}

void SDKManager::HidenBanner() {
    sdk().HideBanner();
    KorviAdsData::CanShowBigNative = true;
}

void SDKManager::ShowSplash() {
    sdk().ShowSplash();
}

bool SDKManager::IsInterFlag() {
    return sdk().getIntersFlag();
}

void SDKManager::ShowInters() {
    if (Instance().IsInterFlag()) sdk().ShowInters();
}

bool SDKManager::IsVideoFlag() {
    return sdk().getVideoFlag();
}

void SDKManager::ShowReward() {
    // The check comes before the event, so a refused request does not announce ReturnGame. The
    // caller is not told of the refusal.
    if (!sdk().getVideoFlag()) return;
    EventManager::Instance().DispatchClientEvent(ClientEventType::ReturnGame);
    sdk().ShowReward();
}

void SDKManager::ShowBigNative() {
    // Leaving here keeps CanShowBanner as it was. On iOS getBigNativeFlag answers false, so a
    // request there does not block the banner for an ad that never appears.
    if (!sdk().getBigNativeFlag()) return;
    sdk().showBigNative();
    KorviAdsData::CanShowBanner = false;
}

void SDKManager::HideBigNative() {
    sdk().hideBigNative();
    // Set without asking whether a big native ad was showing, so an extra call does no more than
    // allow the banner again.
    KorviAdsData::CanShowBanner = true;
}

void SDKManager::GetGift(const std::string& code) {
    sdk().Gift(code);
}

void SDKManager::Pay(int32_t Price, const std::string& ProductId, const std::string& ProductName,
                     const std::string& ProductDesc) {
    // Not logged in: a log-in instead; the purchase is dropped, not queued.
    if (VeskSDKCallback::LoggedIn())
        sdk().Pay(Price, ProductId, ProductName, ProductDesc);
    else
        sdk().Login();
}

void SDKManager::SetPropDeliveredComplete(const std::string& orderId) {
    sdk().SetPropDeliveredComplete(orderId);
}

void SDKManager::QueryGameDate(const std::string& url) {
    sdk().queryGameData(url);
}

void SDKManager::setGameArchive(const std::string& GameArchiveVersion,
                                const std::string& gameArchive) {
    // An archive is sent only if the answer that reads it back fits in a host message.
    if (size_t n = archive_answer_bytes(gameArchive); n > VeskSDKCallback::kMaxMessageBytes) {
        platform::log_error("SDKManager: a cloud save of " + std::to_string(gameArchive.size()) +
                            " bytes is not sent: the answer reading it back would take up to " +
                            std::to_string(n) + " bytes, over the " +
                            std::to_string(VeskSDKCallback::kMaxMessageBytes) +
                            "-byte limit of host messages");
        return;
    }
    sdk().setGameArchive(GameArchiveVersion, gameArchive);
}

void SDKManager::getGameArchive(const std::string& GameArchiveVersion) {
    sdk().getGameArchive(GameArchiveVersion);
}

void SDKManager::ClearGameArchive(const std::string& GameArchiveVersion) {
    sdk().ClearGameArchive(GameArchiveVersion);
}

void SDKManager::UmCustomEvent(const std::string& Event) {
    sdk().UmCustomEvent(Event);
}

void SDKManager::UmCustomEvents(const std::string& key, const std::string& value) {
    sdk().UmCustomEvents(key, value);
}

void SDKManager::getBlockedWords(const std::optional<std::string>& str) {
    // The test of str comes first because an empty optional must not be dereferenced. Both nullopt
    // and "" send "default", while "abc" is sent as it is.
    sdk().getBlockedWords(str && !str->empty() ? *str : "default");
}

int32_t SDKManager::requestChannelValue() {
    return sdk().requestChannelValue();
}

void SDKManager::Exit() {
    sdk().Exit();
}

}  // namespace sdk
