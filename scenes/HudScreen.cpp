// The in-play layer: joystick and level label under every panel, the HUD panel with the
// home, restart and settings keys, and the skip-level button; and the rule that shades what
// lies under a panel covering play.
#include <algorithm>
#include <vector>

#include "frontend/ModalPanel.h"
#include "frontend/SwipeHint.h"
#include "platform/engine.h"
#include "platform/wiring.h"
#include "scenes/GamePlayLayout.h"
#include "scenes/PlayScreens.h"
#include "scenes/UiKit.h"

namespace scenes {

using namespace palette;
using frontend::UI_Manager;
using platform::GameObject;

namespace {

// How a key of the HUD looks while it is out of use: greyed, still whole.
constexpr platform::Color kKeyOff{0.62f, 0.66f, 0.72f, 1};

Anchor anchor_of(HudBox b) {
    return {{b.corner_x, b.corner_y}, {b.corner_x, b.corner_y}, {b.corner_x, b.corner_y}};
}
platform::Vector2 offset_of(HudBox b) {
    return {b.x, b.y};
}
platform::Vector2 size_of(HudBox b) {
    return {b.width, b.height};
}

}  // namespace

void build_play_controls(PlayUi& ui) {
    // Lowest first: the joystick takes touches that no control above it takes.
    GameObject& stick = ui_fill("Joystick", ui.canvas);
    auto& joystick = stick.add_component<platform::Joystick>();
    joystick.radius = 140;
    ui.manager.joystick = joystick;

    // Dark enough for the white digits over the pale sky of a swing as over the walls; clear
    // of a phone's status bar.
    GameObject& labels = ui_fill("LevelLabels", ui.canvas);
    labels.add_component<platform::SafeArea>();
    ui_card("LevelBadge", labels, anchor_of(kHudLevelBadge), offset_of(kHudLevelBadge),
            size_of(kHudLevelBadge), {0.06f, 0.08f, 0.12f, 0.62f});
    ui.level.lvltext = ui_label("LevelLabel", labels, anchor_of(kHudLevelBadge),
                                offset_of(kHudLevelBadge), {400, 120}, "", 66, kPaper);
}

// A key of the HUD, drawn from its picture in icons/ in the outer corner of its box, hidden
// until play shows it.
platform::Button& hud_key(PlayUi& ui, const std::string& name, GameObject& hud, HudBox box,
                          const std::string& icon) {
    platform::Button& b = icon_button(name, hud, anchor_of(box), offset_of(box),
                                      {box.height, box.height}, ui.res.texture("icons/" + icon));
    b.disabled_tint = kKeyOff;
    b.game_object().set_active(false);
    return b;
}

void build_hud(PlayUi& ui) {
    GameObject& hud = ui.panel(UI_Manager::Hud);
    ui.manager.hudGroup = hud.add_component<platform::CanvasGroup>();
    ui.manager.hudCoveredAlpha = 0.55f;
    // All three appear when play starts.
    platform::Button& restart = hud_key(ui, "RestartButton", hud, kHudRetry, "restart");
    platform::wire_click(restart, ui.manager, "Restart_btn");
    ui.restart = restart.game_object();
    platform::Button& home = hud_key(ui, "HomeButton", hud, kHudMenu, "home");
    platform::wire_click(home, ui.manager, "exitgameplay_btn");
    ui.home = home.game_object();
    platform::Button& settings = hud_key(ui, "SettingsButton", hud, kHudSettings, "settings");
    platform::wire_click(settings, ui.manager, "settingbtn");
    ui.settings = settings.game_object();

    // The balance stays in sight during play, under SETUP.
    balance_chip(ui, "HudCoin", hud, anchor_of(kHudCoins), offset_of(kHudCoins), size_of(kHudCoins),
                 62, 46);

    // The first level's hint, low on the screen where the thumb goes; it takes no touches,
    // so a swipe on it still reaches the joystick.
    GameObject& hint = GameObject::create("SwipeHint", &hud);
    GameObject& card = ui_card("SwipeHintCard", hint, kBottom, {0, 300}, {900, 230},
                               {0.08f, 0.1f, 0.14f, 0.72f}, 60);
    ui_label("SwipeHintTitle", card, kCenter, {0, 35}, {860, 90}, "Swipe to move the mower", 60,
             kPaper);
    ui_label("SwipeHintText", card, kCenter, {0, -50}, {860, 70}, "It slides until it meets a wall",
             44, kPaper)
        .color.a = 0.85f;
    auto& swipe = hint.add_component<frontend::SwipeHint>();
    swipe.card = card;
    // The swipe itself, over the board just above the card: a fingertip going up.
    constexpr Anchor kAboveTop{{0.5f, 1}, {0.5f, 1}, {0.5f, 0.5f}};  // placed by their middles
    GameObject& trail = ui_card("SwipeHintTrail", card, kAboveTop, {0, 90}, {54, 54}, kPaper, 27);
    GameObject& finger = ui_rect("SwipeHintFinger", card, kAboveTop, {0, 90}, {90, 90});
    auto& tip = finger.add_component<platform::Image>();
    tip.shape = platform::Shape::Circle;
    tip.raycast_target = false;
    swipe.finger = finger;
    swipe.trail = trail;
    swipe.from = {0, 90};
    swipe.to = {0, 330};
    ui.swipe_hint = swipe;
}

// A child of the HUD: it goes with the HUD when the menu shows, and lies under every panel
// built after the HUD (coin store, settings, shop, loading cover, win panel), dimmed and
// covered by their shades like the HUD's own buttons.
void balance_chip(PlayUi& ui, const std::string& name, GameObject& parent, Anchor a,
                  platform::Vector2 pos, platform::Vector2 size, float icon, float font) {
    GameObject& chip =
        ui_card(name + "Chip", parent, a, pos, size, {0.08f, 0.1f, 0.14f, 0.7f}, size.y / 2);
    constexpr Anchor kLeft{{0, 0.5f}, {0, 0.5f}, {0, 0.5f}};
    float icon_x = icon / 4, text_x = icon_x + icon + 12;
    auto& coin = ui_rect(name + "Icon", chip, kLeft, {icon_x, 0}, {icon, icon})
                     .add_component<platform::Image>();
    coin.texture = ui.res.texture("icons/coin");
    coin.raycast_target = false;
    platform::Text& balance = ui_label(name + "s", chip, kLeft, {text_x, 0},
                                       {size.x - text_x - 10, 100}, "0", font, kPaper);
    balance.alignment = platform::TextAlign::Left;
    ui.manager.balanceLabels.push_back(balance);
}

void cover_play(PlayUi& ui, GameObject& panel) {
    panel.add_component<frontend::ModalPanel>();
    ui.manager.modalPanels.emplace_back(panel);
}

void build_skip_button(PlayUi& ui) {
    GameObject& hud = *ui.panels[UI_Manager::Hud];
    platform::Button& skip = ui_button("SkipButton", hud, anchor_of(kHudSkip), offset_of(kHudSkip),
                                       size_of(kHudSkip), "SKIP", kOrange);
    skip.disabled_tint = kKeyOff;
    // A skip is paid with a video: its icon says so before the press.
    skip.game_object().find_child("SkipButtonText")->get_component<platform::Text>()->icon =
        ui.res.texture("icons/video");
    platform::wire_click(skip, ui.level, "showrewardedvideoforskipbtn");
    skip.game_object().set_active(false);
    ui.level.skipbtnn = skip.game_object();

    // Every level is framed in the screen between the HUD's controls at the top and SKIP (and
    // the first level's swipe hint while it will show), within the safe sides.
    std::vector<platform::Ref<GameObject>> top{ui.home, ui.restart, ui.settings};
    for (const char* name : {"LevelBadge", "HudCoinChip"})
        if (GameObject* o = platform::engine().find(name)) top.emplace_back(*o);
    ui.level.freeArea = [top, bottom = platform::Ref<GameObject>(skip.game_object()),
                         hint = ui.swipe_hint](int w, int h) {
        const platform::Insets in = platform::engine().display().safe_insets();
        platform::Rect free{{in.left, 0}, {float(w) - in.right, float(h)}};
        for (const auto& o : top)
            if (o) free.min.y = std::max(free.min.y, platform::screen_rect(*o).max.y);
        if (bottom) free.max.y = std::min(free.max.y, platform::screen_rect(*bottom).min.y);
        if (hint && hint->card && hint->wanted())
            free.max.y = std::min(free.max.y, platform::screen_rect(*hint->card).min.y);
        return free;
    };
}

}  // namespace scenes
