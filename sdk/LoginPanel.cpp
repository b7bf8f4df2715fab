/*
 * Adds one click handler to each of three buttons at start. Each handler asks
 * VeskSDKCallback::LoggedIn() at the moment of the press, so a log-in or log-out after start takes
 * effect without rewiring.
 */
#include "sdk/LoginPanel.h"

#include "sdk/PanelWiring.h"
#include "sdk/SDKManager.h"
#include "sdk/VeskSDKCallback.h"

namespace sdk {

void LoginPanel::start() {
    on_press(*this, LoginButton, "LoginButton", [] {
        if (!VeskSDKCallback::LoggedIn()) SDKManager::Instance().Login();
    });
    on_press(*this, LogoutButton, "LogoutButton", [] {
        if (VeskSDKCallback::LoggedIn()) SDKManager::Instance().Logout();
    });
    on_press(*this, SwitchAccountButton, "SwitchAccountButton", [] {
        if (VeskSDKCallback::LoggedIn()) SDKManager::Instance().switchAccount();
    });
}

}  // namespace sdk
