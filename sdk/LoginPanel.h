// The log-in example panel: log in, log out and switch account, each only in the state where
// it makes sense (a press in the other state does nothing).
#pragma once

#include "platform/bindings.h"
#include "platform/object.h"
#include "platform/ui.h"

namespace sdk {

class LoginPanel : public platform::BoundComponent<LoginPanel> {
  public:
    platform::Ref<platform::Button> LoginButton;
    platform::Ref<platform::Button> LogoutButton;
    platform::Ref<platform::Button> SwitchAccountButton;

    static void bind(platform::BindTable&) {}
    void start() override;
};

}  // namespace sdk
