// The settings panel, opened from the HUD while a level is in play. Its volume sliders and
// page links come with UI_Manager's settings handlers; today the panel stands empty.
#include "scenes/PlayScreens.h"

namespace scenes {

void build_settings(PlayUi& ui) {
    ui.panel(frontend::UI_Manager::Settings);
}

}  // namespace scenes
