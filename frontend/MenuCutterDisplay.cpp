#include "frontend/MenuCutterDisplay.h"

#include "frontend/GameManager.h"
#include "platform/log.h"

namespace frontend {

void MenuCutterDisplay::bind(platform::BindTable& t) {
    t.bind("Bruh", &MenuCutterDisplay::Bruh);
}

int MenuCutterDisplay::selected() {
    int s = GameManager::SelectedCharacter();
    if (s >= 0 && s < static_cast<int>(cutters.size())) return s;
    if (reported_ != s)  // once per bad value, not once per frame
        platform::log_error("MenuCutterDisplay: no cutter " + std::to_string(s) +
                            "; showing cutter 0");
    reported_ = s;
    return 0;
}

void MenuCutterDisplay::Bruh() {
    if (cutters.empty()) return;
    // Every other model is hidden by its own flag: while the menu is still being enabled
    // its models do not read as visible yet, and one shown earlier would stay on.
    const int s = selected();
    for (size_t i = 0; i < cutters.size(); ++i)
        if (cutters[i] && static_cast<int>(i) != s) cutters[i]->set_active(false);
    if (auto& c = cutters[s]) c->set_active(true);
}

void MenuCutterDisplay::update() {
    if (cutters.empty()) return;
    const auto& c = cutters[selected()];
    if (c && !c->active_in_hierarchy()) Bruh();
}

}  // namespace frontend
