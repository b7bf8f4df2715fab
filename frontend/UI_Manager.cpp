#include "frontend/UI_Manager.h"

#include "level/LevelPaths.h"
#include "platform/log.h"

namespace frontend {

platform::Ref<UI_Manager> UI_Manager::instance;
platform::Ref<UI_Manager> UI_Manager::uimanager_instance;

void UI_Manager::bind(platform::BindTable& t) {
    t.bind("exitgameplay_btn", &UI_Manager::exitgameplay_btn);
    t.bind("Restart_btn", &UI_Manager::Restart_btn);
    t.bind("cuterpan", &UI_Manager::cuterpan);
    t.bind("cutexitbtn", &UI_Manager::cutexitbtn);
    t.bind("cutcoinbtn", &UI_Manager::cutcoinbtn);
}

void UI_Manager::awake() {
    instance = this;
    if (!uimanager_instance) uimanager_instance = this;
}

void UI_Manager::exitgameplay_btn() {
    if (auto* lp = level::LevelPaths::instance.get(); lp && lp->cam) lp->cam->field_of_view = 55;
    level::LevelPaths* lp = level::LevelPaths::levelpath_instance.get();
    if (lp) lp->gamestarted = false;
    hide_panel(Hud);
    show_panel(MainMenu);
    if (lp)
        for (int k : {1, 2})
            if (k < static_cast<int>(lp->gameplaybtns.size()) && lp->gameplaybtns[k])
                lp->gameplaybtns[k]->set_active(false);
}

void UI_Manager::Restart_btn() {
    if (auto* lp = level::LevelPaths::instance.get()) lp->lvlrestartedcheck = true;
    if (auto* lp = level::LevelPaths::levelpath_instance.get()) lp->create_lvl();
}

void UI_Manager::cuterpan() {
    hide_panel(MainMenu);
    show_panel(CutterShop);
}

void UI_Manager::cutexitbtn() {
    show_panel(MainMenu);
    hide_panel(CutterShop);
}

void UI_Manager::cutcoinbtn() {
    show_panel(CoinStore);
}

namespace {
// "panel K (NAME)": the index, with its name from the table when it has one.
std::string panel_label(int k) {
    std::string s = "panel " + std::to_string(k);
    if (k >= 0 && k < static_cast<int>(UI_Manager::kPanels.size()))
        s += " (" + std::string(UI_Manager::kPanels[k].name) + ")";
    return s;
}
}  // namespace

void UI_Manager::show_panel(int k) {
    if (k < 0 || k >= static_cast<int>(Game_panels.size()) || !Game_panels[k]) {
        platform::log_error("UI_Manager: no " + panel_label(k));
        return;
    }
    Game_panels[k]->set_active(true);
}

void UI_Manager::hide_panel(int k) {
    if (k < 0 || k >= static_cast<int>(Game_panels.size()) || !Game_panels[k]) {
        platform::log_error("UI_Manager: no " + panel_label(k));
        return;
    }
    Game_panels[k]->set_active(false);
}

bool UI_Manager::panel_shown(int k) const {
    return k >= 0 && k < static_cast<int>(Game_panels.size()) && Game_panels[k] &&
           Game_panels[k]->active_self();
}

}  // namespace frontend
