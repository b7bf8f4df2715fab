// The screens of the play scene, one builder per screen, each in its own file. They are
// built in drawing order (later on top) by build_game_play: the play controls, the panels
// of UI_Manager's panel table in index order, the win panel and the skip button. The ad
// placeholders lie above them all on their own canvas (scenes/AdPanels.h).
#pragma once

#include <vector>

#include "frontend/SwipeHint.h"
#include "frontend/UI_Manager.h"
#include "level/LevelPaths.h"
#include "platform/game_object.h"
#include "platform/resources.h"
#include "scenes/AdPanels.h"
#include "scenes/GameAssets.h"
#include "scenes/UiKit.h"

namespace scenes {

// The menu's bottom buttons (centres above the bottom edge): the shop's (140 units tall) over
// the banner strip with a gap, Play (190 tall) over the shop's.
inline constexpr float kShopButtonY = kAdBannerHeight + 40 + 70;
inline constexpr float kPlayButtonY = kShopButtonY + 70 + 30 + 95;

// What every screen is built against, and what the screens hand back to the assembly.
struct PlayUi {
    platform::GameObject& canvas;
    level::LevelPaths& level;
    frontend::UI_Manager& manager;
    const platform::Resources& res;

    // Filled by panel(), one per entry of the panel table.
    std::vector<platform::Ref<platform::GameObject>> panels =
        std::vector<platform::Ref<platform::GameObject>>(frontend::UI_Manager::kPanels.size());
    // The in-play buttons, kept by the level controller in this order.
    platform::Ref<platform::GameObject> restart{}, home{}, settings{}, shop{}, coins{};
    // The first level's swipe hint, which the level is framed above while it is wanted.
    platform::Ref<frontend::SwipeHint> swipe_hint{};

    // Creates panel `k`, named from the panel table, as a full-screen child of the canvas.
    platform::GameObject& panel(frontend::UI_Manager::Panel k);
};

// HudScreen.cpp: under every panel, the joystick and the level label.
void build_play_controls(PlayUi& ui);
// MainMenuScreen.cpp: title, Play, and the (hidden) shop and coin store buttons.
void build_main_menu(PlayUi& ui);
// MenuCutterScreen.cpp: under the main menu, the selected mower, the Shop button and the
// switch between the menu and the shop.
void build_menu_cutter(PlayUi& ui, const std::vector<CutterModel>& cutters);
// HudScreen.cpp: the in-play HUD with its buttons.
void build_hud(PlayUi& ui);
// CoinStoreScreen.cpp, SettingsScreen.cpp, CutterShopScreen.cpp: their panels.
void build_coin_store(PlayUi& ui);
void build_settings(PlayUi& ui);
void build_cutter_shop(PlayUi& ui, const std::vector<CutterModel>& cutters);
// LoadingScreen.cpp: the loading cover.
void build_loading(PlayUi& ui);
// AllLevelsCompleteScreen.cpp: shown once the last level is passed.
void build_all_levels_complete(PlayUi& ui);
// WinScreen.cpp: the level-won panel and its jingle.
void build_win_panel(PlayUi& ui);
// HudScreen.cpp: the skip-level button, in the HUD under every later panel.
void build_skip_button(PlayUi& ui);
// HudScreen.cpp: makes `panel` one of the panels that cover play: while it is shown, the HUD
// under it is shaded and out of use and the joystick is off (UI_Manager::apply_layers).
void cover_play(PlayUi& ui, platform::GameObject& panel);
// HudScreen.cpp: a dark chip with a coin and the balance (NAMEChip, NAMEIcon, NAME), one of
// the labels the HUD manager keeps up to date; `icon` is the coin's side, `font` the digits'.
void balance_chip(PlayUi& ui, const std::string& name, platform::GameObject& parent, Anchor a,
                  platform::Vector2 pos, platform::Vector2 size, float icon, float font);

}  // namespace scenes
