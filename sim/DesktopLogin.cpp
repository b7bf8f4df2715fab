/*
 * Plays one of two log-in paths, picked by the SDK kind: start() schedules a single pair of
 * messages for iOS, while update() polls until the receiver's flag is up for the editor. With
 * another kind both return early.
 */
#include "sim/DesktopLogin.h"

#include "platform/engine.h"
#include "sdk/VeskSDKCallback.h"
#include "sdk/VeskSDKInterface.h"

namespace sim {

using sdk::SdkKind;
using sdk::VeskSDKCallback;
using sdk::VeskSDKInterface;

void add_desktop_login() {
    platform::GameObject::create("DesktopLogin").add_component<DesktopLogin>();
}

void DesktopLogin::bind(platform::BindTable& t) {
    t.bind("IosAnswer", &DesktopLogin::IosAnswer);
}

void DesktopLogin::start() {
    if (!VeskSDKInterface::ChosenPerRun()) return;  // a device's SDK answers for itself
    if (VeskSDKInterface::Kind() == SdkKind::IOS) invoke("IosAnswer", iosAnswerDelay);
}

void DesktopLogin::update() {
    if (answered_ || !VeskSDKInterface::ChosenPerRun() ||
        VeskSDKInterface::Kind() != SdkKind::Editor)
        return;
    if (!VeskSDKCallback::LoggedIn()) return;
    // Set before the receiver is fetched, so the success is raised at most once and a null
    // receiver ends the polling too.
    answered_ = true;
    if (VeskSDKCallback* receiver = VeskSDKCallback::InitCallback()) receiver->OnLoginSuccess();
}

void DesktopLogin::IosAnswer() {
    platform::Engine& e = platform::engine();
    e.post_message({iosCallbackObject, "GetUID", desktopUid});
    e.post_message({iosCallbackObject, "LogoInCallBack", "200"});
}

}  // namespace sim
