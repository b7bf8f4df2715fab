// The level-won panel: a card with the reward and Continue that slides up into place, and a
// jingle when it shows. The dim is light, so the finished lawn and the confetti stay in view.
#include "frontend/UI_SlideIn.h"
#include "platform/audio.h"
#include "platform/wiring.h"
#include "scenes/GameAssets.h"
#include "scenes/PlayScreens.h"
#include "scenes/UiKit.h"

namespace scenes {

using namespace palette;
using platform::GameObject;

void build_win_panel(PlayUi& ui) {
    GameObject& win = ui_fill("WinPanel", ui.canvas);
    win.add_component<platform::Image>().color = {kShade.r, kShade.g, kShade.b, 0.25f};
    GameObject& card = ui_rect("WinCard", win, kCenter, {0, -120}, {860, 640});
    auto& card_img = card.add_component<platform::Image>();
    card_img.shape = platform::Shape::RoundedRectangle;
    card_img.corner_radius = 60;
    ui_label("WinTitle", card, kTop, {0, -80}, {800, 150}, "Level Complete!", 92, kInk);
    ui_label("WinReward", card, kCenter, {0, 20}, {800, 100}, "+100 coins", 60, kOrangeInk);
    platform::Button& next =
        ui_button("ContinueButton", card, kBottom, {0, 70}, {520, 170}, "CONTINUE", kGreen);
    platform::wire_click(next, ui.level, "KorviNextLevel");
    card.add_component<frontend::UI_SlideIn>().smooth = 0.18f;

    win.set_active(false);
    ui.level.winPanel = win;
    auto& jingle = win.add_component<platform::AudioSource>();
    jingle.clip = load_sound(ui.res, "win");
    jingle.play_on_enable = true;
}

}  // namespace scenes
