// The placeholder ad panels: a banner strip along the bottom edge, a full-screen interstitial
// and rewarded video, and a big native card, each saying what it stands for. They sit on one
// overlay canvas above every screen, built once and kept across scene loads, so whatever
// scene asks for an ad shows it. The three that cover the game close with their own control,
// as a real ad does; the banner goes only when the game withdraws it.
#include "scenes/AdPanels.h"

#include <string>

#include "ads/ADManager.h"
#include "platform/engine.h"
#include "scenes/UiKit.h"

namespace scenes {

using namespace palette;
using platform::Color;
using platform::GameObject;

namespace {

constexpr Color kAdInk{0.96f, 0.97f, 1, 1};
constexpr Color kAdDim{0.75f, 0.8f, 0.88f, 1};
constexpr Color kAdTag{1.0f, 0.82f, 0.2f, 1};

// The small yellow "AD" mark of every placeholder.
void ad_tag(GameObject& parent, Anchor a, platform::Vector2 pos) {
    GameObject& tag = ui_card(parent.name() + "Tag", parent, a, pos, {110, 64}, kAdTag, 16);
    ui_label(parent.name() + "TagText", tag, kCenter, {0, 0}, {110, 64}, "AD", 40, kInk);
}

// A control that hides `panel`, its own placeholder.
void close_control(const std::string& name, GameObject& panel, GameObject& parent, Anchor a,
                   platform::Vector2 pos) {
    platform::Ref<GameObject> own = panel;
    ui_button(name, parent, a, pos, {250, 110}, "CLOSE", {0.3f, 0.33f, 0.4f, 1}, [own] {
        if (own) own->set_active(false);
    });
}

GameObject& build_banner(GameObject& canvas) {
    // Above a phone's home indicator.
    GameObject& area = ui_fill("AdBannerArea", canvas);
    area.add_component<platform::SafeArea>();
    GameObject& banner =
        ui_rect("AdBanner", area, {{0, 0}, {1, 0}, {0.5f, 0}}, {0, 0}, {0, kAdBannerHeight});
    banner.add_component<platform::Image>().color = {0.12f, 0.14f, 0.2f, 0.97f};
    GameObject& edge = ui_rect("AdBannerEdge", banner, {{0, 1}, {1, 1}, {0.5f, 1}}, {0, 0}, {0, 6});
    auto& edge_look = edge.add_component<platform::Image>();
    edge_look.color = kAdTag;
    edge_look.raycast_target = false;
    ad_tag(banner, {{0, 0.5f}, {0, 0.5f}, {0, 0.5f}}, {40, 0});
    ui_label("AdBannerText", banner, kCenter, {40, 0}, {760, 100}, "AD · Banner", 64, kAdInk);
    return banner;
}

// A full-screen placeholder: `title` in the middle, `line` under it, CLOSE at the top right.
GameObject& build_full_screen(GameObject& canvas, const std::string& name, const std::string& title,
                              const std::string& line, Color back) {
    GameObject& panel = ui_fill(name, canvas);
    panel.add_component<platform::Image>().color = back;
    panel.add_component<platform::SafeArea>();
    ad_tag(panel, kTopLeft, {40, -60});
    ui_label(name + "Title", panel, kCenter, {0, 80}, {1000, 150}, title, 110, kAdInk);
    ui_label(name + "Text", panel, kCenter, {0, -50}, {1000, 90}, line, 54, kAdDim);
    close_control(name + "Close", panel, panel, kTopRight, {-40, -40});
    return panel;
}

GameObject& build_big_native(GameObject& canvas) {
    GameObject& panel = ui_fill("AdBigNative", canvas);
    panel.add_component<platform::Image>().color = kShade;
    panel.add_component<platform::SafeArea>();
    GameObject& card = ui_card("AdBigNativeCard", panel, kCenter, {0, 0}, {900, 1080},
                               {0.97f, 0.97f, 0.99f, 1}, 50);
    ad_tag(card, kTopLeft, {40, -40});
    close_control("AdBigNativeClose", panel, card, kTopRight, {-30, -30});
    ui_label("AdBigNativeTitle", card, kTop, {0, -170}, {840, 120}, "Big native ad", 92, kInk);
    GameObject& media =
        ui_card("AdBigNativeMedia", card, kTop, {0, -310}, {780, 470}, {0.82f, 0.85f, 0.9f, 1}, 30);
    ui_label("AdBigNativeMediaText", media, kCenter, {0, 0}, {700, 90}, "Ad picture", 56,
             {0.45f, 0.5f, 0.58f, 1});
    ui_label("AdBigNativeText", card, kBottom, {0, 150}, {840, 80}, "Native ad placeholder", 52,
             {0.35f, 0.4f, 0.48f, 1});
    return panel;
}

}  // namespace

void ensure_ad_placeholders() {
    platform::Engine& e = platform::engine();
    if (e.find(kAdCanvas)) return;
    GameObject& canvas = GameObject::create(kAdCanvas);
    canvas.add_component<platform::Canvas>().sort_order = kAdSortOrder;
    // Drawing order among the placeholders: a banner under what covers the screen.
    GameObject& banner = build_banner(canvas);
    GameObject& big_native = build_big_native(canvas);
    GameObject& video = build_full_screen(canvas, "AdRewardedVideo", "Rewarded video",
                                          "Watch to earn a reward", {0.02f, 0.03f, 0.05f, 1});
    GameObject& inter = build_full_screen(canvas, "AdInterstitial", "Interstitial ad",
                                          "Full-screen ad placeholder", {0.1f, 0.16f, 0.3f, 1});
    for (GameObject* p : {&banner, &big_native, &video, &inter})
        p->set_active(false);
    auto& manager = canvas.add_component<ads::ADManager>();
    manager.banner = banner;
    manager.inter = inter;
    manager.video = video;
    manager.bigNative = big_native;
    canvas.set_survives_load();
    platform::UiSystem::of(e);
}

void open_scene_with_ads(platform::Engine& e, int index) {
    ensure_ad_placeholders();
    e.step(0);
    e.open_scene_now(index);
}

}  // namespace scenes
