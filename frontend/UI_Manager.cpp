#include "frontend/UI_Manager.h"

#include "platform/log.h"

namespace frontend {

platform::Ref<UI_Manager> UI_Manager::instance;
platform::Ref<UI_Manager> UI_Manager::uimanager_instance;

void UI_Manager::awake() {
    instance = this;
    if (!uimanager_instance) uimanager_instance = this;
}

void UI_Manager::show_panel(int k) {
    if (k < 0 || k >= static_cast<int>(Game_panels.size()) || !Game_panels[k]) {
        platform::log_error("UI_Manager: no panel " + std::to_string(k));
        return;
    }
    Game_panels[k]->set_active(true);
}

void UI_Manager::hide_panel(int k) {
    if (k < 0 || k >= static_cast<int>(Game_panels.size()) || !Game_panels[k]) {
        platform::log_error("UI_Manager: no panel " + std::to_string(k));
        return;
    }
    Game_panels[k]->set_active(false);
}

bool UI_Manager::panel_shown(int k) const {
    return k >= 0 && k < static_cast<int>(Game_panels.size()) && Game_panels[k] &&
           Game_panels[k]->active_self();
}

}  // namespace frontend
