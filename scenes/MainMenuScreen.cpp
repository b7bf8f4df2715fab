// The main menu: the title card and Play; the shop and coin store buttons wait, hidden,
// for their screens.
#include "platform/wiring.h"
#include "scenes/PlayScreens.h"
#include "scenes/UiKit.h"

namespace scenes {

using namespace palette;
using frontend::UI_Manager;
using platform::GameObject;

void build_main_menu(PlayUi& ui) {
    GameObject& menu = ui.panel(UI_Manager::MainMenu);
    GameObject& title_card = ui_rect("TitleCard", menu, kCenter, {0, 360}, {900, 420});
    auto& card_look = title_card.add_component<platform::Image>();
    card_look.color = {1, 1, 1, 0.92f};
    card_look.shape = platform::Shape::RoundedRectangle;
    card_look.corner_radius = 70;
    card_look.raycast_target = false;
    ui_label("Title", title_card, kCenter, {0, 50}, {820, 200}, "Mow Maze", 150, kGreen);
    ui_label("Tagline", title_card, kCenter, {0, -100}, {820, 90}, "Cut every blade of grass", 52,
             kInk);
    platform::Button& play =
        ui_button("PlayButton", menu, kBottom, {0, 360}, {560, 180}, "PLAY", kGreen);
    platform::wire_click(play, ui.level, "GameStart");

    ui.coins = hud_button("CoinsButton", menu, kTopRight, {-40, -340}, "COINS").game_object();
}

}  // namespace scenes
