// The main menu: the title card at the top, the coin balance and the coin store's button at
// the top left, settings at the top right, Play at the bottom. The centre stays free for
// the selected mower and the spot under Play for the shop's button; both come with the
// shop. The menu's controls share one CanvasGroup, so a transition can fade them together.
// While the menu is up a banner runs along the bottom edge, under both buttons.
#include "ads/ShowBanner.h"
#include "platform/wiring.h"
#include "scenes/PlayScreens.h"
#include "scenes/UiKit.h"

namespace scenes {

using namespace palette;
using frontend::UI_Manager;
using platform::GameObject;

void build_main_menu(PlayUi& ui) {
    GameObject& menu = ui.panel(UI_Manager::MainMenu);
    menu.add_component<platform::CanvasGroup>();
    menu.add_component<ads::ShowBanner>();  // placement "0"

    GameObject& title_card =
        ui_card("TitleCard", menu, kTop, {0, -320}, {900, 360}, {1, 1, 1, 0.92f}, 70);
    ui_label("Title", title_card, kCenter, {0, 45}, {820, 180}, "Mow Maze", 150, kGreenInk);
    ui_label("Tagline", title_card, kCenter, {0, -95}, {820, 80}, "Cut every blade of grass", 52,
             kInk);

    // The balance, always in sight in the menu; the coin store's button under it.
    balance_chip(ui, "MenuCoin", menu, kTopLeft, {40, -40}, {260, 110}, 70, 52);

    platform::Button& coins = hud_button("CoinsButton", menu, kTopLeft, {40, -175}, "COINS");
    coins.game_object().set_active(true);
    recolor_button(coins, kOrange);
    platform::wire_click(coins, ui.manager, "coinbtn");
    ui.coins = coins.game_object();

    // The same gear key as the HUD's, in the same corner.
    platform::Button& settings = icon_button("MenuSettingsButton", menu, kTopRight, {-40, -40},
                                             {110, 110}, ui.res.texture("icons/settings"));
    platform::wire_click(settings, ui.manager, "menusettingbtn");

    // Clear of the banner strip and of the shop's button under it.
    platform::Button& play =
        ui_button("PlayButton", menu, kBottom, {0, kPlayButtonY}, {600, 190}, "PLAY", kGreen);
    platform::wire_click(play, ui.level, "GameStart");
}

}  // namespace scenes
