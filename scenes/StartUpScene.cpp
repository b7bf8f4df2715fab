// The start-up scene: the logo (the splash's, in the same place) and the age card, while the
// SDK starts and the player is logged in.
#include "scenes/StartUpScene.h"

#include "ads/FirstIn.h"
#include "ads/KorviLogoAdaptive.h"
#include "platform/engine.h"
#include "scenes/AdPanels.h"
#include "scenes/SplashScene.h"
#include "scenes/UiKit.h"
#include "sdk/IosNativeCallBack.h"
#include "sdk/SDKManager.h"

namespace scenes {

using namespace palette;
using platform::GameObject;

void build_start_up() {
    GameObject& canvas = backdrop_canvas();
    // Built here, the game's first scene, the overlay listens before any later scene asks
    // for an ad.
    ensure_ad_placeholders();

    // The facade, and with it the receiver "SefiReceive", exist before the SDK's first
    // message: its start report (or an early log-in) may come before any request.
    sdk::SDKManager::Instance();

    // The log-in flow sits on its own object: it is kept across scene loads once it asks.
    GameObject& first_in = GameObject::create("FirstIn");
    first_in.add_component<ads::FirstIn>();

    // The logo as the splash shows it after, in the same place.
    GameObject& logo = logo_band(canvas, "StartUpLogo");
    auto& fit = logo.add_component<ads::KorviLogoAdaptive>();
    fit.FirstIn = first_in;
    fit.sprites = {logo.get_component<platform::Image>()->texture,
                   logo.get_component<platform::Image>()->texture};
    age_card(canvas, 3);

    // Where the native iOS side calls back.
    GameObject::create("IosNativeCallBack").add_component<sdk::IosNativeCallBack>();

    platform::UiSystem::of(platform::engine());
}

}  // namespace scenes
