// The splash scene and the logo it shares with the start-up scene: a little maze of walls,
// grass and cut cells with the mower on a green tile, above the game's name.
#include "scenes/SplashScene.h"

#include <algorithm>
#include <memory>

#include "ads/KorviLogoAdaptive.h"
#include "ads/KorviShowAgeTips.h"
#include "frontend/SplashLoading.h"
#include "platform/engine.h"
#include "platform/texture.h"
#include "platform/wiring.h"
#include "scenes/GameAssets.h"
#include "scenes/UiKit.h"

namespace scenes {

using namespace palette;
using platform::GameObject;

namespace {

using platform::Color;

constexpr Color kWall{0.16f, 0.45f, 0.27f, 1};

// Fills a rounded square of `side` pixels at (x0, y0); `radius` rounds its corners.
void fill_rounded(platform::Texture& t, int x0, int y0, int side, int radius, Color c) {
    for (int y = 0; y < side; ++y) {
        int dy = std::max({radius - y, y - (side - 1 - radius), 0});
        if (dy > radius) continue;
        // Inside where dx * dx + dy * dy <= radius * radius, dx the distance past the
        // straight part of the edge: one span per row.
        int dx = 0;
        while ((dx + 1) * (dx + 1) + dy * dy <= radius * radius)
            ++dx;
        int first = std::max(radius - dx, 0), last = std::min(side - 1 - radius + dx, side - 1);
        t.fill_span(x0 + first, x0 + last + 1, y0 + y, c);
    }
}

// A 4 by 4 maze: '#' wall, '.' grass, 'c' cut grass, 'M' the mower on cut grass.
std::shared_ptr<const platform::Texture> logo_picture() {
    static const char* kMaze[] = {"cccM", "c##.", "c..#", "ccc."};
    constexpr int kSide = 512, kCell = 104, kGap = 12;
    constexpr int kSpan = 4 * kCell + 3 * kGap, kMargin = (kSide - kSpan) / 2;
    auto t = std::make_shared<platform::Texture>(kSide, kSide, Color{0, 0, 0, 0});
    fill_rounded(*t, 0, 0, kSide, 110, kGreen);
    for (int r = 0; r < 4; ++r)
        for (int x = 0; x < 4; ++x) {
            char c = kMaze[r][x];
            int px = kMargin + x * (kCell + kGap),
                py = kSide - kMargin - (r + 1) * kCell - r * kGap;
            fill_rounded(*t, px, py, kCell, 24, c == '#' ? kWall : c == '.' ? kPaper : kOrange);
            if (c == 'M') fill_rounded(*t, px + 17, py + 17, 70, 35, kBlue);
        }
    return t;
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

GameObject& logo_band(GameObject& canvas, const std::string& name) {
    // The band spans part of the screen's height; the picture keeps its proportions in it, so
    // when the fitter takes height off on tall screens the logo shrinks.
    GameObject& logo = ui_fill(name, canvas);
    auto& rect = *logo.get_component<platform::RectTransform>();
    rect.anchor_min = {0.1f, 0.38f};
    rect.anchor_max = {0.9f, 0.78f};
    auto& picture = logo.add_component<platform::Image>();
    static const std::shared_ptr<const platform::Texture> sprite = logo_picture();
    picture.texture = sprite;
    picture.preserve_aspect = true;
    picture.raycast_target = false;
    // The name hangs under the band, which the picture fills in height on phone screens.
    constexpr Anchor kUnder{{0.5f, 0}, {0.5f, 0}, {0.5f, 1}};
    ui_label(name + "Title", logo, kUnder, {0, -20}, {1000, 170}, "Mow Maze", 140, kGreen);
    return logo;
}

GameObject& age_card(GameObject& canvas, float seconds) {
    GameObject& tip = ui_card("AgeTips", canvas, kBottom, {0, 120}, {860, 150}, kPaper, 50);
    ui_label("AgeTipsText", tip, kCenter, {0, 0}, {820, 120}, "Suitable for ages 8 and up", 50,
             kInk);
    tip.add_component<ads::KorviShowAgeTips>().hideWaitTime = seconds;
    return tip;
}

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
    // The start-up scene's logo in its place, the tagline under its name.
    GameObject& logo = logo_band(canvas, "Logo");
    // Fitted to tall screens as the start-up scene's is, so it does not jump at the hand-over.
    logo.add_component<ads::KorviLogoAdaptive>();
    constexpr Anchor kUnder{{0.5f, 0}, {0.5f, 0}, {0.5f, 1}};
    ui_label("LogoTagline", logo, kUnder, {0, -200}, {1000, 80}, "Cut every blade of grass", 54,
             kInk);
    ui_label("SplashLoadingText", canvas, kBottom, {0, 330}, {900, 90}, "Loading...", 56, kInk);
    // The age card the start-up scene showed stays until it has been up for its three seconds.
    age_card(canvas, std::max(0.5f, 3.0f - static_cast<float>(e.clock().time())));
    auto& splash = GameObject::create("SplashLoading").add_component<frontend::SplashLoading>();
    build_privacy_panel(canvas, splash);
    auto& click = GameObject::create("UiSounds").add_component<platform::AudioSource>();
    click.clip = load_sound(e.resources(), "click");
    add_click_sounds(canvas, click);
    platform::UiSystem::of(e);
}

}  // namespace scenes
