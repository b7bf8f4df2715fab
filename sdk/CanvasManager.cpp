/*
 * Connects each tab button to its panel through one helper that takes a pointer to the panel
 * member, so all tabs share the same hide-then-show path in Show().
 */
#include "sdk/CanvasManager.h"

#include "sdk/PanelWiring.h"

namespace sdk {

void CanvasManager::bind(platform::BindTable& t) {
    t.bind("ResetPanel", &CanvasManager::ResetPanel);
}

void CanvasManager::start() {
    // The handlers hold this reference and test it, so a press after the manager is gone does
    // nothing.
    platform::Ref<CanvasManager> self(*this);
    auto tab = [&](const platform::Ref<platform::Button>& button, const char* field,
                   platform::Ref<platform::GameObject> CanvasManager::*panel) {
        on_press(*this, button, field, [self, panel] {
            // The panel is read on the press, so one assigned after start() is still found.
            if (self) self->Show(self.get()->*panel);
        });
    };
    tab(LoginButton, "LoginButton", &CanvasManager::LoginPanel);
    tab(AdsButton, "AdsButton", &CanvasManager::AdsPanel);
    tab(PayButton, "PayButton", &CanvasManager::PayPanel);
    tab(OtherMethodsButton, "OtherMethodsButton", &CanvasManager::OtherMethodsPanel);
}

void CanvasManager::ResetPanel() {
    for (const auto& panel : GamePanel)
        if (panel) panel->set_active(false);
}

void CanvasManager::Show(const platform::Ref<platform::GameObject>& panel) {
    ResetPanel();
    // Shown after the reset, so a tab's own panel ends up visible even though it is listed.
    if (panel) panel->set_active(true);
}

}  // namespace sdk
