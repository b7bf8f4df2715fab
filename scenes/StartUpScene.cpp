// The start-up scene. The logo is a picture drawn here: the splash's little maze on a green
// tile, so the two screens read as one brand.
#include "scenes/StartUpScene.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "ads/FirstIn.h"
#include "ads/KorviLogoAdaptive.h"
#include "ads/KorviShowAgeTips.h"
#include "platform/engine.h"
#include "platform/texture.h"
#include "scenes/AdPanels.h"
#include "scenes/SplashScene.h"
#include "scenes/UiKit.h"
#include "sdk/IosNativeCallBack.h"
#include "sdk/SDKManager.h"

namespace scenes {

using namespace palette;
using platform::Color;
using platform::GameObject;

namespace {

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

}  // namespace

void build_start_up() {
    GameObject& canvas = backdrop_canvas();
    // Built here, the game's first scene, the overlay listens before any later scene asks
    // for an ad.
    ensure_ad_placeholders();

    // The facade, and with it the receiver "SefiReceive", exist before the SDK's first
    // message: its start report (or an early log-in) may come before any request.
    sdk::SDKManager::Instance();

    // The log-in flow sits on its own object: it is kept across scene loads once it asks.
    GameObject& first_in = GameObject::create("FirstIn");
    first_in.add_component<ads::FirstIn>();

    // The logo's rectangle spans a band of the screen; the picture keeps its proportions in
    // it, so when the fitter takes height off on tall screens the logo shrinks.
    GameObject& logo = ui_fill("StartUpLogo", canvas);
    auto& rect = *logo.get_component<platform::RectTransform>();
    rect.anchor_min = {0.1f, 0.38f};
    rect.anchor_max = {0.9f, 0.78f};
    auto& picture = logo.add_component<platform::Image>();
    auto sprite = logo_picture();
    picture.texture = sprite;
    picture.preserve_aspect = true;
    picture.raycast_target = false;
    auto& fit = logo.add_component<ads::KorviLogoAdaptive>();
    fit.FirstIn = first_in;
    fit.sprites = {sprite, sprite};
    // The name hangs under the band, which the picture fills in height on phone screens.
    constexpr Anchor kUnder{{0.5f, 0}, {0.5f, 0}, {0.5f, 1}};
    ui_label("StartUpTitle", logo, kUnder, {0, -20}, {1000, 170}, "Mow Maze", 140, kGreen);

    GameObject& tip = ui_card("AgeTips", canvas, kBottom, {0, 120}, {860, 150}, kPaper, 50);
    ui_label("AgeTipsText", tip, kCenter, {0, 0}, {820, 120}, "Suitable for ages 8 and up", 50,
             kInk);
    tip.add_component<ads::KorviShowAgeTips>();

    // Where the native iOS side calls back.
    GameObject::create("IosNativeCallBack").add_component<sdk::IosNativeCallBack>();

    platform::UiSystem::of(platform::engine());
}

}  // namespace scenes
