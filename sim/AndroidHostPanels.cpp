// The host's screens, each looking like what it stands for on a phone: a dark full-screen
// video with a countdown pill and a close control, a system-style purchase sheet with Cancel
// and Pay, an ad banner along the bottom edge, an interstitial and a big native card that
// close with their own controls. The AndroidHostSim on the overlay decides when each shows.
#include "sim/AndroidHostPanels.h"

#include <memory>
#include <string>

#include "ads/KorviMaskWordManager.h"
#include "platform/engine.h"
#include "scenes/AdPanels.h"
#include "scenes/UiKit.h"
#include "sim/AndroidHostBridge.h"
#include "sim/AndroidHostSim.h"

namespace sim {

// Built with the scenes' UI kit, as the game's own panels are.
using namespace scenes;
using namespace scenes::palette;
using platform::Color;
using platform::GameObject;

namespace {

constexpr Color kHostInk{0.96f, 0.97f, 1, 1};
constexpr Color kHostDim{0.7f, 0.75f, 0.82f, 1};
constexpr Color kHostTag{0.3f, 0.85f, 0.55f, 1};
constexpr Color kHostGrey{0.3f, 0.33f, 0.4f, 1};

// The host's authored values: the gift table, the channel number and the timings.
void author(AndroidHostSim& host) {
    host.initDelay = 0.2f;
    host.loginDelay = 0.8f;
    host.videoSeconds = 5;
    host.channel = 7;
    host.gifts = {{"MM2026GIFT1", 100, "golds"}, {"MM2026GIFT2", 500, "golds"}};
    // The host checks against the same list the game masks names with; a text holds a word
    // when the word appears anywhere in it.
    host.containsBlockedWord = [](const std::string& text) {
        ads::KorviMaskWordManager* words = ads::KorviMaskWordManager::Instance();
        if (!words) return false;
        for (const auto& w : words->dataArray)
            if (!w.field.empty() && text.find(w.field) != std::string::npos) return true;
        return false;
    };
}

// The small green "SIM" mark: this screen is the simulated host's, not the game's.
void host_tag(GameObject& parent, Anchor a, platform::Vector2 pos) {
    GameObject& tag = ui_card(parent.name() + "Tag", parent, a, pos, {150, 64}, kHostTag, 16);
    ui_label(parent.name() + "TagText", tag, kCenter, {0, 0}, {150, 64}, "SIM AD", 34, kInk);
}

using HostCall = void (AndroidHostSim::*)();

platform::Button& host_button(const std::string& name, GameObject& parent, Anchor a,
                              platform::Vector2 pos, platform::Vector2 size,
                              const std::string& caption, Color color,
                              platform::Ref<AndroidHostSim> host, HostCall call) {
    return ui_button(name, parent, a, pos, size, caption, color, [host, call] {
        if (host) (host.get()->*call)();
    });
}

void build_video(GameObject& canvas, AndroidHostSim& host) {
    GameObject& panel = ui_fill("HostRewardedVideo", canvas);
    panel.add_component<platform::Image>().color = {0, 0, 0, 1};
    host_tag(panel, kTopLeft, {40, -60});
    GameObject& pill = ui_card("HostVideoPill", panel, kTopRight, {-40, -50}, {420, 90},
                               {0.15f, 0.15f, 0.18f, 0.9f}, 45);
    host.videoCountdown = ui_label("HostVideoCountdown", pill, kCenter, {0, 0}, {400, 80},
                                   "Reward in 5 s", 44, kHostInk);
    // The "picture": a wide frame with the ad's title, as a playing video shows.
    GameObject& frame =
        ui_card("HostVideoFrame", panel, kCenter, {0, 60}, {1000, 562}, {0.16f, 0.3f, 0.5f, 1}, 0);
    ui_label("HostVideoTitle", frame, kCenter, {0, 60}, {900, 130}, "Rewarded video", 96, kHostInk);
    ui_label("HostVideoText", frame, kCenter, {0, -80}, {900, 80}, "Playing... watch to the end",
             50, kHostDim);
    ui_label("HostVideoHint", panel, kBottom, {0, 260}, {1000, 70}, "Closing early gives no reward",
             44, kHostDim);
    host_button("HostVideoClose", panel, kTopLeft, {40, -170}, {300, 100}, "CLOSE", kHostGrey, host,
                &AndroidHostSim::CloseVideo);
    host.video = panel;
}

void build_pay_dialog(GameObject& canvas, AndroidHostSim& host) {
    GameObject& panel = ui_fill("HostPayDialog", canvas);
    panel.add_component<platform::Image>().color = kShade;
    GameObject& sheet =
        ui_card("HostPaySheet", panel, kBottom, {0, 0}, {1080, 760}, {0.97f, 0.97f, 0.99f, 1}, 60);
    ui_label("HostPayTitle", sheet, kTop, {0, -90}, {1000, 100}, "Confirm purchase", 72, kInk);
    host.payText =
        ui_label("HostPayText", sheet, kTop, {0, -220}, {1000, 90}, "", 60, {0.2f, 0.24f, 0.3f, 1});
    host.payPrice = ui_label("HostPayPrice", sheet, kTop, {0, -320}, {1000, 80}, "", 52,
                             {0.3f, 0.35f, 0.42f, 1});
    ui_label("HostPayAccount", sheet, kTop, {0, -410}, {1000, 70},
             "Simulated store - no money moves", 40, {0.5f, 0.55f, 0.6f, 1});
    host_button("HostPayCancel", sheet, kBottom, {-250, 140}, {420, 130}, "Cancel", kHostGrey, host,
                &AndroidHostSim::CancelPay);
    host_button("HostPayConfirm", sheet, kBottom, {250, 140}, {420, 130}, "Pay", kGreen, host,
                &AndroidHostSim::ConfirmPay);
    host.payDialog = panel;
}

void build_banner(GameObject& canvas, AndroidHostSim& host) {
    GameObject& banner =
        ui_rect("HostBanner", canvas, {{0, 0}, {1, 0}, {0.5f, 0}}, {0, 0}, {0, kAdBannerHeight});
    banner.add_component<platform::Image>().color = {0.1f, 0.2f, 0.16f, 0.97f};
    host_tag(banner, {{0, 0.5f}, {0, 0.5f}, {0, 0.5f}}, {30, 0});
    host.bannerText = ui_label("HostBannerText", banner, kCenter, {60, 0}, {760, 100},
                               "AD · Banner", 60, kHostInk);
    host.banner = banner;
}

void build_inter(GameObject& canvas, AndroidHostSim& host) {
    GameObject& panel = ui_fill("HostInterstitial", canvas);
    panel.add_component<platform::Image>().color = {0.12f, 0.2f, 0.36f, 1};
    host_tag(panel, kTopLeft, {40, -60});
    ui_label("HostInterTitle", panel, kCenter, {0, 80}, {1000, 150}, "Interstitial ad", 110,
             kHostInk);
    ui_label("HostInterText", panel, kCenter, {0, -50}, {1000, 90}, "Simulated full-screen ad", 54,
             kHostDim);
    host_button("HostInterClose", panel, kTopRight, {-40, -40}, {250, 110}, "CLOSE", kHostGrey,
                host, &AndroidHostSim::CloseInters);
    host.inter = panel;
}

void build_big_native(GameObject& canvas, AndroidHostSim& host) {
    GameObject& panel = ui_fill("HostBigNative", canvas);
    panel.add_component<platform::Image>().color = kShade;
    GameObject& card = ui_card("HostBigNativeCard", panel, kCenter, {0, 0}, {900, 1080},
                               {0.97f, 0.97f, 0.99f, 1}, 50);
    host_tag(card, kTopLeft, {40, -40});
    host_button("HostBigNativeClose", card, kTopRight, {-30, -30}, {250, 110}, "CLOSE", kHostGrey,
                host, &AndroidHostSim::CloseBigNative);
    ui_label("HostBigNativeTitle", card, kTop, {0, -170}, {840, 120}, "Big native ad", 92, kInk);
    GameObject& media = ui_card("HostBigNativeMedia", card, kTop, {0, -310}, {780, 470},
                                {0.78f, 0.88f, 0.84f, 1}, 30);
    ui_label("HostBigNativeMediaText", media, kCenter, {0, 0}, {700, 90}, "Ad picture", 56,
             {0.35f, 0.5f, 0.45f, 1});
    ui_label("HostBigNativeText", card, kBottom, {0, 150}, {840, 80}, "Simulated native ad", 52,
             {0.35f, 0.4f, 0.48f, 1});
    host.bigNative = panel;
}

}  // namespace

void install_android_host(platform::Engine& e) {
    e.set_java_bridge(std::make_unique<sim::AndroidHostBridge>());
    if (e.find(kHostCanvas)) return;
    GameObject& canvas = GameObject::create(kHostCanvas);
    canvas.add_component<platform::Canvas>().sort_order = kHostSortOrder;
    GameObject& holder = GameObject::create(AndroidHostSim::kObjectName, &canvas);
    AndroidHostSim& host = holder.add_component<AndroidHostSim>();
    author(host);
    // Drawing order: the banner under what covers the screen, the purchase sheet on top.
    build_banner(canvas, host);
    build_big_native(canvas, host);
    build_inter(canvas, host);
    build_video(canvas, host);
    build_pay_dialog(canvas, host);
    for (auto* part : {&host.banner, &host.bigNative, &host.inter, &host.video, &host.payDialog})
        (*part)->set_active(false);
    canvas.set_survives_load();
    platform::UiSystem::of(e);
}

}  // namespace sim
