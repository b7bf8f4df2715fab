// The splash scene. The logo is drawn from UI shapes: a little maze of walls,
// grass and cut cells with the mower, above the game's name.
#include "scenes/SplashScene.h"

#include "frontend/SplashLoading.h"
#include "platform/engine.h"
#include "platform/wiring.h"
#include "scenes/GameAssets.h"
#include "scenes/UiKit.h"

namespace scenes {

using namespace palette;
using platform::GameObject;

namespace {

constexpr platform::Color kWall{0.16f, 0.45f, 0.27f, 1};

platform::Image& card(const std::string& name, GameObject& parent, Anchor a, platform::Vector2 pos,
                      platform::Vector2 size, platform::Color color, float radius) {
    auto& img = ui_rect(name, parent, a, pos, size).add_component<platform::Image>();
    img.color = color;
    img.shape = platform::Shape::RoundedRectangle;
    img.corner_radius = radius;
    img.raycast_target = false;
    return img;
}

// A 4 by 4 maze: '#' wall, '.' grass, 'c' cut grass, 'M' the mower on cut grass.
void build_logo(GameObject& canvas) {
    GameObject& logo = ui_rect("Logo", canvas, kCenter, {0, 260}, {560, 560});
    auto& tile = logo.add_component<platform::Image>();
    tile.color = kGreen;
    tile.shape = platform::Shape::RoundedRectangle;
    tile.corner_radius = 120;
    tile.raycast_target = false;
    static const char* kMaze[] = {"cccM", "c##.", "c..#", "ccc."};
    constexpr float kCell = 104, kGap = 12;
    constexpr float kSpan = 4 * kCell + 3 * kGap;
    for (int r = 0; r < 4; ++r)
        for (int x = 0; x < 4; ++x) {
            char c = kMaze[r][x];
            platform::Vector2 at{-kSpan / 2 + kCell / 2 + x * (kCell + kGap),
                                 kSpan / 2 - kCell / 2 - r * (kCell + kGap)};
            platform::Color color = c == '#' ? kWall : c == '.' ? kPaper : kOrange;
            card("LogoCell", logo, kCenter, at, {kCell, kCell}, color, 26);
            if (c == 'M') {
                auto& mower = card("LogoMower", logo, kCenter, at, {70, 70}, kBlue, 35);
                mower.shape = platform::Shape::Circle;
            }
        }
    ui_label("LogoTitle", canvas, kCenter, {0, -130}, {1000, 190}, "Mow Maze", 160, kGreen);
    ui_label("LogoTagline", canvas, kCenter, {0, -250}, {1000, 80}, "Cut every blade of grass", 54,
             kInk);
}

void build_privacy_panel(GameObject& canvas, frontend::SplashLoading& splash) {
    GameObject& panel = ui_fill("PrivacyPanel", canvas);
    panel.add_component<platform::SafeArea>();
    auto& shade = panel.add_component<platform::Image>();
    shade.color = kShade;  // takes the pointers meant for what lies beneath
    GameObject& sheet = ui_rect("PrivacyCard", panel, kCenter, {0, 0}, {940, 1240});
    auto& look = sheet.add_component<platform::Image>();
    look.color = kPaper;
    look.shape = platform::Shape::RoundedRectangle;
    look.corner_radius = 70;
    ui_label("PrivacyTitle", sheet, kTop, {0, -70}, {860, 110}, "Privacy Policy", 84, kInk);
    static const char* kPolicy[] = {
        "Mow Maze keeps your levels, coins and",
        "settings on this device.",
        "",
        "Ads in the game may use your device's",
        "advertising identifier to choose ads.",
        "We never sell your personal data.",
        "",
        "Accept to agree to the Privacy Policy.",
        "Close to play now and decide later.",
    };
    float y = -230;
    for (const char* line : kPolicy) {
        if (*line) {
            platform::Text& t =
                ui_label("PrivacyText", sheet, kTop, {0, y}, {860, 64}, line, 44, kInk);
            t.color.a = 0.85f;
        }
        y -= 62;
    }
    platform::Button& accept =
        ui_button("AcceptButton", sheet, kBottom, {0, 230}, {640, 160}, "ACCEPT", kGreen);
    platform::wire_click(accept, splash, "Accept");
    platform::Button& close =
        ui_button("CloseButton", sheet, kBottom, {0, 60}, {640, 130}, "CLOSE", kBlue);
    platform::wire_click(close, splash, "Close");
    panel.set_active(false);
    splash.pp = panel;
}

}  // namespace

GameObject& backdrop_canvas() {
    GameObject& canvas = GameObject::create("Canvas");
    canvas.add_component<platform::Canvas>();
    auto& back = ui_fill("Backdrop", canvas).add_component<platform::Image>();
    back.color = kBackdrop;
    back.raycast_target = false;
    return canvas;
}

void build_splash() {
    platform::Engine& e = platform::engine();
    GameObject& canvas = backdrop_canvas();
    build_logo(canvas);
    ui_label("SplashLoadingText", canvas, kBottom, {0, 200}, {900, 90}, "Loading...", 56, kInk);
    auto& splash = GameObject::create("SplashLoading").add_component<frontend::SplashLoading>();
    build_privacy_panel(canvas, splash);
    auto& click = GameObject::create("UiSounds").add_component<platform::AudioSource>();
    click.clip = load_sound(e.resources(), "click");
    add_click_sounds(canvas, click);
    platform::UiSystem::of(e);
}

}  // namespace scenes
