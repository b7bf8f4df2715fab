// The cutter shop, where cutters are bought and chosen. Its cards come with the shop;
// today the panel stands empty.
#include "scenes/PlayScreens.h"

namespace scenes {

void build_cutter_shop(PlayUi& ui) {
    ui.panel(frontend::UI_Manager::CutterShop);
}

}  // namespace scenes
