// The panel shown once the last level is passed. Its reset button comes with the level
// skip; today the panel stands empty.
#include "scenes/PlayScreens.h"

namespace scenes {

void build_all_levels_complete(PlayUi& ui) {
    ui.panel(frontend::UI_Manager::AllComplete);
}

}  // namespace scenes
