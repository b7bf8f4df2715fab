/*
 * Wires the SDK callbacks in awake and asks for the log-in from a delayed routine begun in start,
 * so the handlers are in place before the request goes out. A successful log-in sets the shared
 * logged-in flag and loads the next scene. The account handlers clear that flag, and WaitLogin
 * reads it to decide whether a request is still needed.
 */
#include "ads/FirstIn.h"

#include "platform/engine.h"
#include "platform/log.h"
#include "sdk/SDKManager.h"
#include "sdk/VeskSDKCallback.h"
#include "sdk/VeskSDKInterface.h"

namespace ads {

using platform::log_error;
using platform::log_info;
using sdk::VeskSDKCallback;

void FirstIn::bind(platform::BindTable& t) {
    t.bind("WaitLogin", &FirstIn::WaitLogin);
}

// Each message goes to the log in Chinese, then in English. The account switch and log-out
// are written as errors although they report success.
void FirstIn::awake() {
    sdk::VeskSDKInterface& sdk = sdk::VeskSDKInterface::Instance();
    // None of the handlers captures anything, so they stay usable after this component is gone.
    sdk.OnLoginSuccess = [] {
        log_info("登录成功,进入游戏...");
        log_info("Login successful, enter the game...");
        VeskSDKCallback::SetLoggedIn(true);
        platform::engine().load_scene(kNextScene);
    };
    sdk.OnLoginFail = [] {
        log_error("登录失败！");
        log_error("Login failed!");
    };
    sdk.OnInitSDKSuccessful = [] {
        log_info("初始化成功，登录游戏");
        log_info("SDK Initialization succeeded. Login to the game");
    };
    sdk.OnInitSDKFail = [] {
        log_error("SDK初始化失败！");
        log_error("SDK initialization failed!");
    };
    sdk.OnSwitchAccount = [] {
        log_error("切换账号成功！");
        log_error("Account switching succeeded");
        VeskSDKCallback::SetLoggedIn(false);
    };
    sdk.OnLoginOut = [] {
        log_error("登出账号成功！");
        log_error("Account logout succeeded");
        VeskSDKCallback::SetLoggedIn(false);
    };
}

void FirstIn::start() {
    start_routine("WaitLogin");
}

platform::Routine FirstIn::WaitLogin() {
    co_await platform::wait_seconds(kLoginDelay);
    // A log-in that succeeded during the delay has already asked for the next scene, so no second
    // request is made.
    if (VeskSDKCallback::LoggedIn()) co_return;
    sdk::SDKManager::Instance().Login();
    game_object().set_survives_load();
}

}  // namespace ads
