// The in-play layer: joystick and level label under every panel, the HUD panel with the
// restart, menu and settings buttons, and the skip-level button.
#include "platform/wiring.h"
#include "scenes/PlayScreens.h"
#include "scenes/UiKit.h"

namespace scenes {

using namespace palette;
using frontend::UI_Manager;
using platform::GameObject;

void build_play_controls(PlayUi& ui) {
    // Lowest first: the joystick takes touches that no control above it takes.
    GameObject& stick = ui_fill("Joystick", ui.canvas);
    stick.add_component<platform::Joystick>().radius = 140;

    ui_card("LevelBadge", ui.canvas, kTop, {0, -50}, {430, 120}, {0.08f, 0.1f, 0.14f, 0.45f});
    ui.level.lvltext =
        ui_label("LevelLabel", ui.canvas, kTop, {0, -50}, {400, 120}, "", 66, kPaper);
}

void build_hud(PlayUi& ui) {
    GameObject& hud = ui.panel(UI_Manager::Hud);
    // All three appear when play starts.
    platform::Button& restart = hud_button("RestartButton", hud, kTopLeft, {40, -190}, "RETRY");
    platform::wire_click(restart, ui.manager, "Restart_btn");
    ui.restart = restart.game_object();
    platform::Button& home = hud_button("HomeButton", hud, kTopLeft, {40, -40}, "MENU");
    platform::wire_click(home, ui.manager, "exitgameplay_btn");
    ui.home = home.game_object();
    platform::Button& settings = hud_button("SettingsButton", hud, kTopRight, {-40, -40}, "SETUP");
    platform::wire_click(settings, ui.manager, "settingbtn");
    ui.settings = settings.game_object();
}

void build_skip_button(PlayUi& ui) {
    platform::Button& skip =
        ui_button("SkipButton", ui.canvas, kBottomRight, {-40, 60}, {260, 120}, "SKIP", kOrange);
    platform::wire_click(skip, ui.level, "showrewardedvideoforskipbtn");
    skip.game_object().set_active(false);
    ui.level.skipbtnn = skip.game_object();
}

}  // namespace scenes
