// Assembles the play scene from its parts: templates, board, then the screens in drawing
// order, then the sounds of the screens.
#include "scenes/GamePlayScene.h"

#include "frontend/UI_Manager.h"
#include "platform/engine.h"
#include "platform/physics.h"
#include "scenes/AdPanels.h"
#include "scenes/CutterStage.h"
#include "scenes/GameAssets.h"
#include "scenes/PlayBoard.h"
#include "scenes/PlayScreens.h"
#include "scenes/PlayTemplates.h"
#include "scenes/SwingGarden.h"
#include "scenes/UiKit.h"

namespace scenes {

using frontend::UI_Manager;
using platform::GameObject;

GameObject& PlayUi::panel(UI_Manager::Panel k) {
    MM_CHECK(!panels[k], "a panel of the table is built twice");
    GameObject& p = ui_fill(std::string(UI_Manager::panel_name(k)), canvas);
    p.add_component<platform::SafeArea>();  // its controls clear of a phone's edges
    panels[k] = p;
    return p;
}

void build_game_play() {
    platform::Engine& e = platform::engine();
    const platform::Resources& res = e.resources();
    LevelList levels = load_levels(res);
    std::vector<CutterModel> cutters = load_cutter_table(load_cutters(res));

    ensure_ad_placeholders();
    level::LevelPaths& lp = build_board(res, levels);
    use_templates(lp, make_play_templates(res, cutters));
    build_swing_garden();

    GameObject& canvas = GameObject::create("Canvas");
    canvas.add_component<platform::Canvas>();
    // Sounds of the screens: a click for every button (the win jingle is the win panel's).
    auto& click = GameObject::create("UiSounds").add_component<platform::AudioSource>();
    click.clip = load_sound(res, "click");
    auto& manager = GameObject::create("UIManager").add_component<UI_Manager>();

    PlayUi ui{canvas, lp, manager, res};
    build_play_controls(ui);
    build_main_menu(ui);
    build_menu_cutter(ui, cutters);
    build_hud(ui);
    build_skip_button(ui);
    build_coin_store(ui);
    build_settings(ui);
    build_cutter_shop(ui, cutters);
    ui.panel(UI_Manager::Unused);
    build_loading(ui);
    build_all_levels_complete(ui);
    build_win_panel(ui);
    // The panels that cover play; the menu and the HUD do not.
    for (UI_Manager::Panel k : {UI_Manager::CoinStore, UI_Manager::Settings, UI_Manager::CutterShop,
                                UI_Manager::Loading, UI_Manager::AllComplete})
        cover_play(ui, *ui.panels[k]);
    cover_play(ui, *lp.winPanel);
    add_click_sounds(canvas, click);

    // The order LevelPaths addresses them in: 0-2 appear when play starts; 0, 2, 3 and 4
    // switch interactable together.
    lp.gameplaybtns = {ui.restart, ui.home, ui.settings, ui.shop, ui.coins};
    for (const auto& p : ui.panels)
        MM_CHECK(p, "every panel of the table is built");
    manager.Game_panels = ui.panels;
    // The music follows the music volume, every other source of the scene the effects'.
    for (auto* source : e.find_objects_of_type<platform::AudioSource>(true)) {
        if (source->game_object().name() == "Music")
            manager.Music_audio = *source;
        else
            manager.allsfx.emplace_back(source);
    }
    for (const auto& entry : UI_Manager::kPanels)
        if (entry.index != UI_Manager::MainMenu) ui.panels[entry.index]->set_active(false);

    platform::UiSystem::of(e);
    platform::PhysicsWorld::of(e);
}

}  // namespace scenes
