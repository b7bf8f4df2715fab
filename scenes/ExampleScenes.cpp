// The example scenes, laid out on the 1080x1920 canvas: a title on top, the buttons, and the
// on-screen log filling the bottom third.
#include "scenes/ExampleScenes.h"

#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/wiring.h"
#include "scenes/AdPanels.h"
#include "scenes/SplashScene.h"
#include "scenes/UiKit.h"
#include "sdk/AdsPanel.h"
#include "sdk/CanvasManager.h"
#include "sdk/LoginPanel.h"
#include "sdk/MainPanel.h"
#include "sdk/OtherPanel.h"
#include "sdk/PayPanel.h"
#include "sdk/SDKManager.h"
#include "sdk/ScreenLog.h"

namespace scenes {

using namespace palette;
using platform::Button;
using platform::Color;
using platform::GameObject;
using platform::Vector2;

namespace {

constexpr float kButtonH = 96;
constexpr int kLogRows = 14;
constexpr float kLogRowH = 38;
constexpr float kLogTop = 20 + kLogRows * kLogRowH + 40;  // the log card's height from the bottom

// The canvas with its title; the screen log is made first so that it starts before the
// panels and shows what their start writes.
GameObject& example_canvas(const std::string& title) {
    GameObject& canvas = backdrop_canvas();
    GameObject& card = ui_card("ScreenLogCard", canvas, kBottom, {0, 20}, {1040, kLogTop - 20},
                               {0.93f, 0.94f, 0.96f, 1}, 30);
    auto& log = GameObject::create("ScreenLog", &canvas).add_component<sdk::ScreenLog>();
    for (int i = 0; i < kLogRows; ++i) {
        auto& row = ui_label("ScreenLogLine" + std::to_string(i), card, kTopLeft,
                             {24, -20 - i * kLogRowH}, {1000, kLogRowH}, "", 30);
        row.alignment = platform::TextAlign::Left;
        log.rows.push_back(row);
    }
    ui_label("ExampleTitle", canvas, kTop, {0, -20}, {1000, 90}, title, 60, kInk);
    // The facade and its receiver "SefiReceive" (both kept across loads) are up before the
    // first answer can arrive: a scene opened directly has had no start-up scene to make them.
    sdk::SDKManager::Instance();
    // The ad requests of the panels show their placeholders here as in the game.
    ensure_ad_placeholders();
    platform::UiSystem::of(platform::engine());
    return canvas;
}

// The panel of the navigation buttons; made before the panels, so that their handlers,
// placed when they start, replace its own.
sdk::MainPanel& main_panel(GameObject& canvas) {
    return GameObject::create("MainPanel", &canvas).add_component<sdk::MainPanel>();
}

void main_button(const std::string& name, GameObject& parent, Vector2 pos, float width,
                 const std::string& caption, Color color, sdk::MainPanel& panel,
                 const char* method) {
    Button& b = ui_button(name, parent, kTop, pos, {width, kButtonH}, caption, color);
    platform::wire_click(b, panel, method);
}

// A button of a panel's grid of two columns, row `row` from the top.
Button& grid_button(const std::string& name, GameObject& panel, int row, int column,
                    const std::string& caption, Color color = kBlue) {
    Vector2 pos{column == 0 ? -250.0f : 250.0f, -40 - row * 130.0f};
    return ui_button(name, panel, kTop, pos, {480, kButtonH + 4}, caption, color);
}

// A panel's card under the canvas, `height` tall, its top `top` below the screen's top.
GameObject& panel_card(const std::string& name, GameObject& canvas, float top, float height) {
    return ui_card(name, canvas, kTop, {0, -top}, {1040, height}, kPaper, 40);
}

void build_ads_panel(GameObject& card) {
    auto& p = card.add_component<sdk::AdsPanel>();
    p.ShowBannerAD = grid_button("ShowBannerAD", card, 0, 0, "Show banner");
    p.HideBannerAD = grid_button("HideBannerAD", card, 0, 1, "Hide banner");
    p.GetInterFlag = grid_button("GetInterFlag", card, 1, 0, "Interstitial ready?");
    p.ShowInterAD = grid_button("ShowInterAD", card, 1, 1, "Show interstitial");
    p.GetRewardADFlag = grid_button("GetRewardADFlag", card, 2, 0, "Reward ready?");
    p.ShowRewardAD = grid_button("ShowRewardAD", card, 2, 1, "Show reward video");
    p.GetBigNativeAD = grid_button("GetBigNativeAD", card, 3, 0, "Big native ready?");
    p.ShowBigNativeAD = grid_button("ShowBigNativeAD", card, 3, 1, "Show big native");
}

void build_login_panel(GameObject& card) {
    auto& p = card.add_component<sdk::LoginPanel>();
    p.LoginButton = grid_button("LoginButton", card, 0, 0, "Log in", kGreen);
    p.LogoutButton = grid_button("LogoutButton", card, 0, 1, "Log out", kOrange);
    p.SwitchAccountButton = grid_button("SwitchAccountButton", card, 1, 0, "Switch account");
}

void build_pay_panel(GameObject& card) {
    auto& p = card.add_component<sdk::PayPanel>();
    p.PayCoin1 = grid_button("PayCoin1", card, 0, 0, "Buy 1 coin", kGreen);
    p.PayCoin5 = grid_button("PayCoin5", card, 0, 1, "Buy 5 coins", kGreen);
    p.ResertButton = grid_button("ResertButton", card, 1, 0, "Reset coins", kOrange);
    ui_label("CoinSumLabel", card, kTop, {130, -40 - 130}, {240, kButtonH}, "Coins:", 48);
    p.CoinSum = ui_label("CoinSum", card, kTop, {370, -40 - 130}, {240, kButtonH}, "0", 56, kGreen);

    GameObject& field = ui_rect("GetGiftInputField", card, kTop, {-170, -40 - 260}, {640, 100});
    auto& back = field.add_component<platform::Image>();
    back.color = {0.93f, 0.94f, 0.96f, 1};
    back.shape = platform::Shape::RoundedRectangle;
    back.corner_radius = 30;
    auto& input = field.add_component<platform::InputField>();
    input.placeholder = "Gift code";
    input.font_size = 44;
    input.character_limit = 32;
    p.GetGiftInputField = input;
    p.ExchangeButton =
        ui_button("ExchangeButton", card, kTop, {330, -40 - 260}, {320, 100}, "Redeem", kBlue);
}

void build_other_panel(GameObject& card) {
    auto& p = card.add_component<sdk::OtherPanel>();
    p.getQueryGameDateURL = grid_button("getQueryGameDateURL", card, 0, 0, "Game data URL");
    p.setGameArchive = grid_button("setGameArchive", card, 0, 1, "Save archive");
    p.getGameArchive = grid_button("getGameArchive", card, 1, 0, "Load archive");
    p.clearGameArchive = grid_button("clearGameArchive", card, 1, 1, "Clear archive");
    p.UmCustomEvent = grid_button("UmCustomEvent", card, 2, 0, "Custom event");
    p.UmCustomEvents = grid_button("UmCustomEvents", card, 2, 1, "Custom events");
    p.getBlockedWords = grid_button("getBlockedWords", card, 3, 0, "Blocked words");
    p.requestChannelValue = grid_button("requestChannelValue", card, 3, 1, "Channel value");
}

// A scene of one panel: its title, the back button, the panel under them.
void one_panel_scene(const std::string& title, const std::string& panel_name,
                     void (*build_panel)(GameObject&), float height) {
    GameObject& canvas = example_canvas(title);
    sdk::MainPanel& main = main_panel(canvas);
    main_button("BackButton", canvas, {-370, -130}, 280, "< Back", kOrange, main, "BackMainPanel");
    build_panel(panel_card(panel_name, canvas, 260, height));
}

}  // namespace

void build_example_main() {
    GameObject& canvas = example_canvas("SDK examples");
    sdk::MainPanel& main = main_panel(canvas);
    struct Op {
        const char* name;
        const char* caption;
        const char* method;
        Color color;
    };
    static const Op kOps[] = {
        {"MainLogin", "Log in", "Login", kGreen},
        {"MainGoToADPanel", "Ads scene", "GoToADPanel", kOrange},
        {"MainGoToPayPanel", "Pay scene", "GoToPayPanel", kOrange},
        {"MainGoToGiftPanel", "Gift scene", "GoToGiftPanel", kOrange},
        {"MainShowBanner", "Banner", "ShowBanner", kBlue},
        {"MainShowInters", "Interstitial", "ShowInters", kBlue},
        {"MainShowRewardVideo", "Reward video", "ShowRewardVideo", kBlue},
        {"MainGift", "Gift code", "Gift", kBlue},
        {"MainPay", "Pay 100", "Pay", kGreen},
        {"MainExit", "Exit", "Exit", kInk},
    };
    for (int i = 0; i < 10; ++i) {
        const Op& op = kOps[i];
        const int row = i / 3, column = i % 3;  // three buttons a row
        float x = (column - 1) * 350.0f, y = -130 - row * 110.0f;
        main_button(op.name, canvas, {x, y}, 330, op.caption, op.color, main, op.method);
    }

    // The tabs, and under them the four panels, one shown at a time (log-in first).
    constexpr float kTabsTop = 130 + 4 * 110 + 20, kPanelTop = kTabsTop + 120;
    constexpr float kPanelH = 1920 - kPanelTop - kLogTop - 20;
    auto tab = [&](const char* name, float x, const char* caption) -> Button& {
        return ui_button(name, canvas, kTop, {x, -kTabsTop}, {250, kButtonH}, caption, kInk);
    };
    auto& tabs = GameObject::create("CanvasManager", &canvas).add_component<sdk::CanvasManager>();
    tabs.LoginButton = tab("LoginTab", -390, "Log-in");
    tabs.AdsButton = tab("AdsTab", -130, "Ads");
    tabs.PayButton = tab("PayTab", 130, "Pay");
    tabs.OtherMethodsButton = tab("OtherMethodsTab", 390, "Other");

    GameObject& login = panel_card("LoginPanel", canvas, kPanelTop, kPanelH);
    build_login_panel(login);
    GameObject& ads = panel_card("AdsPanel", canvas, kPanelTop, kPanelH);
    build_ads_panel(ads);
    GameObject& pay = panel_card("PayPanel", canvas, kPanelTop, kPanelH);
    build_pay_panel(pay);
    GameObject& other = panel_card("OtherMethodsPanel", canvas, kPanelTop, kPanelH);
    build_other_panel(other);
    tabs.LoginPanel = login;
    tabs.AdsPanel = ads;
    tabs.PayPanel = pay;
    tabs.OtherMethodsPanel = other;
    tabs.GamePanel = {login, ads, pay, other};
    ads.set_active(false);
    pay.set_active(false);
    other.set_active(false);
}

void build_example_ad() {
    one_panel_scene("Ads example", "AdsPanel", build_ads_panel, 560);
}

void build_example_pay() {
    one_panel_scene("Pay example", "PayPanel", build_pay_panel, 440);
}

void build_example_gift() {
    // The archive, events and blocked words, and the main panel's sample gift code.
    GameObject& canvas = example_canvas("Gift and other methods");
    sdk::MainPanel& main = main_panel(canvas);
    main_button("BackButton", canvas, {-370, -130}, 280, "< Back", kOrange, main, "BackMainPanel");
    main_button("MainGift", canvas, {200, -130}, 400, "Redeem sample gift", kGreen, main, "Gift");
    build_other_panel(panel_card("OtherMethodsPanel", canvas, 260, 560));
}

}  // namespace scenes
