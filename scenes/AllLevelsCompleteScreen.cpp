// The panel shown once the level counter is past the last level: it offers to start over
// from the first level, or to leave it for later. A big native ad comes up over it once the
// player has had time to read it.
#include "ads/Tumbo3DBigNative.h"
#include "platform/wiring.h"
#include "scenes/PlayScreens.h"
#include "scenes/UiKit.h"

namespace scenes {

using namespace palette;
using frontend::UI_Manager;
using platform::GameObject;

void build_all_levels_complete(PlayUi& ui) {
    GameObject& panel = ui.panel(UI_Manager::AllComplete);
    panel.add_component<platform::Image>().color = kShade;
    panel.add_component<ads::Tumbo3DBigNative>().showAfter = 3;
    GameObject& card = ui_card("AllCompleteCard", panel, kCenter, {0, 0}, {900, 860});
    ui_label("AllCompleteTitle", card, kTop, {0, -70}, {840, 130}, "All levels done!", 88,
             kGreenInk);
    ui_label("AllCompleteText", card, kTop, {0, -210}, {820, 80}, "Every maze is mowed.", 54);
    ui_label("AllCompleteText2", card, kTop, {0, -290}, {820, 80}, "Start again from level 1?", 54);
    platform::Button& reset = ui_button("AllCompleteResetButton", card, kBottom, {0, 250},
                                        {600, 170}, "START OVER", kGreen);
    platform::wire_click(reset, ui.manager, "resetGameComplete");
    platform::Button& later =
        ui_button("AllCompleteLaterButton", card, kBottom, {0, 60}, {600, 150}, "NOT NOW", kInk);
    platform::wire_click(later, ui.manager, "allcompleteexit");
}

}  // namespace scenes
