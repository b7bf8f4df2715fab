#include "sdk/SDKManager.h"

#include <algorithm>
#include <string_view>

#include "bus/EventManager.h"
#include "bus/KorviAdsData.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/log.h"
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
// {"type":"12","msg":"{\"gameArchive\":\"...\"}"}, the archive escaped twice by the most
// escaping writer a host may have ('"', '\' and '/' escaped, control characters and all
// beyond ASCII as \uXXXX, a malformed byte as \uFFFD).
size_t archive_answer_bytes(std::string_view archive) {
    size_t n = std::string_view(R"({"type":"12","msg":"{\"gameArchive\":\"\"}"})").size();
    for (size_t i = 0; i < archive.size();) {
        const auto c = static_cast<unsigned char>(archive[i]);
        if (c < 0x80) {
            // \" becomes \\\" and \u0001 becomes \\u0001 in the answer's text.
            n += c == '"' || c == '\\' || c == '/' ? 4 : c < 0x20 ? 7 : 1;
            ++i;
            continue;
        }
        size_t len = c >= 0xF8 ? 0 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 ? 2 : 0;
        for (size_t k = 1; k < len; ++k)
            if (i + k >= archive.size() || (archive[i + k] & 0xC0) != 0x80) len = 0;
        n += len == 4 ? 14 : 7;  // two UTF-16 units beyond the first plane, else one
        i += std::max<size_t>(len, 1);
    }
    return n;
}
}  // namespace

void SDKManager::bind(platform::BindTable& t) {
    t.field("uid", &SDKManager::uid);
}

SDKManager& SDKManager::Instance() {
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
    if (!sdk().getVideoFlag()) return;
    EventManager::Instance().DispatchClientEvent(ClientEventType::ReturnGame);
    sdk().ShowReward();
}

void SDKManager::ShowBigNative() {
    if (!sdk().getBigNativeFlag()) return;
    sdk().showBigNative();
    KorviAdsData::CanShowBanner = false;
}

void SDKManager::HideBigNative() {
    sdk().hideBigNative();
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
    sdk().getBlockedWords(str && !str->empty() ? *str : "default");
}

int32_t SDKManager::requestChannelValue() {
    return sdk().requestChannelValue();
}

void SDKManager::Exit() {
    sdk().Exit();
}

}  // namespace sdk
