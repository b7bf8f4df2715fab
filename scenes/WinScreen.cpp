// The level-won panel: a card with the level's number, the reward and Continue that slides up
// into place, and a jingle when it shows. The dim is light, so the finished lawn and the
// confetti stay in view. Over it, the layer the paid coins fly on to the HUD's balance.
#include "frontend/CoinFlight.h"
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
    ui.level.winLevelText =
        ui_label("WinLevel", card, kTop, {0, -60}, {800, 70}, "", 50, kMutedInk);
    ui_label("WinTitle", card, kTop, {0, -150}, {800, 130}, "Level Complete!", 92, kInk);
    GameObject& reward =
        ui_label("WinReward", card, kCenter, {0, -5}, {800, 100}, "+100 coins", 60, kOrangeInk)
            .game_object();
    platform::Button& next =
        ui_button("ContinueButton", card, kBottom, {0, 70}, {520, 170}, "CONTINUE", kGreen);
    platform::wire_click(next, ui.level, "KorviNextLevel");
    card.add_component<frontend::UI_SlideIn>().smooth = 0.18f;

    win.set_active(false);
    ui.level.winPanel = win;
    auto& jingle = win.add_component<platform::AudioSource>();
    jingle.clip = load_sound(ui.res, "win");
    jingle.play_on_enable = true;

    GameObject& layer = ui_fill("CoinFlights", ui.canvas);
    auto& flight = layer.add_component<frontend::CoinFlight>();
    flight.from = reward;
    flight.target = platform::GameObject::find("HudCoinIcon");
    flight.picture = ui.res.texture("icons/coin");
    auto& tick = layer.add_component<platform::AudioSource>();
    tick.clip = load_sound(ui.res, "coin");
    flight.tick = tick;
    ui.level.coinFlight = flight;
}

}  // namespace scenes
