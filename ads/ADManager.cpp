#include "ads/ADManager.h"

#include "bus/EventManager.h"

namespace ads {

using bus::ClientEventType;

namespace {

// The types listened to, in the order of registering and unregistering.
constexpr ClientEventType kTypes[] = {ClientEventType::ShowBanner, ClientEventType::HideBanner,
                                      ClientEventType::ShowInter, ClientEventType::ShowVideo,
                                      ClientEventType::ShowBigNative};

}  // namespace

void ADManager::start() {
    for (ClientEventType type : kTypes)
        bus::EventManager::Instance().RegisterClientEventListener(type, *this);
}

void ADManager::on_destroy() {
    for (ClientEventType type : kTypes)
        bus::EventManager::Instance().UnRegisterClientEventListener(type, *this);
}

// Only the editor SDK's display requests arrive here; nothing hides the interstitial, video
// or big native placeholders but what their own panels author.
void ADManager::OnClientEventHandler(ClientEventType type, const bus::EventParams&) {
    switch (type) {
        case ClientEventType::ShowBanner:
            banner->set_active(true);
            break;
        case ClientEventType::HideBanner:
            banner->set_active(false);
            break;
        case ClientEventType::ShowInter:
            inter->set_active(true);
            break;
        case ClientEventType::ShowVideo:
            video->set_active(true);
            break;
        case ClientEventType::ShowBigNative:
            bigNative->set_active(true);
            break;
        case ClientEventType::ReturnGame:
            break;
    }
}

}  // namespace ads
