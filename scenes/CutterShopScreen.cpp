// The cutter shop: the selected cutter turning above a card with its name, its price or
// "Selected!", and BUY or PLAY; arrows browse, BACK returns to the menu, the coin balance
// opens the coin store. A banner runs while the shop's cutters are on display, and leaving
// them asks for an interstitial.
#include "ads/ShowBanner.h"
#include "frontend/CharacterSelection.h"
#include "frontend/GameManager.h"
#include "frontend/MenuToCharacterTransition.h"
#include "frontend/UI_SlideIn.h"
#include "platform/check.h"
#include "platform/engine.h"
#include "platform/wiring.h"
#include "scenes/CutterStage.h"
#include "scenes/GameAssets.h"
#include "scenes/PlayScreens.h"
#include "scenes/UiKit.h"

namespace scenes {

using namespace palette;
using frontend::UI_Manager;
using platform::GameObject;

namespace {
// Level with the shop's model, whatever the screen's height.
constexpr Anchor kModelRow{{0.5f, 0.65f}, {0.5f, 0.65f}, {0.5f, 0.5f}};
constexpr Anchor kCardRow{{0.5f, 0.3f}, {0.5f, 0.3f}, {0.5f, 0.5f}};
}  // namespace

void build_cutter_shop(PlayUi& ui, const std::vector<CutterModel>& cutters) {
    GameObject& shop = ui.panel(UI_Manager::CutterShop);
    auto& fade = shop.add_component<platform::CanvasGroup>();
    fade.alpha = 0;  // the switch from the menu fades it in

    GameObject& bar = ui_fill("ShopBar", shop);
    bar.add_component<frontend::UI_SlideIn>().slideType = frontend::UI_SlideIn::FromTop;
    bar.get_component<frontend::UI_SlideIn>()->smooth = 0.15f;
    platform::Button& back =
        ui_button("ShopBackButton", bar, kTopLeft, {40, -40}, {220, 110}, "BACK", kBlue);
    // Under the header's keys and chips, with room between, on every screen height.
    ui_label("ShopTitle", bar, kTop, {0, -300}, {700, 120}, "CUTTERS", 84, kPaper);
    platform::Button& coins =
        ui_button("ShopCoinsButton", bar, kTopRight, {-40, -40}, {280, 110}, "0", kOrange);

    platform::Button& prev = icon_button("PreviousButton", shop, kModelRow, {-410, 0}, {170, 170},
                                         ui.res.texture("icons/arrow-left"));
    platform::Button& next = icon_button("NextButton", shop, kModelRow, {410, 0}, {170, 170},
                                         ui.res.texture("icons/arrow-right"));

    GameObject& card = ui_rect("ShopCard", shop, kCardRow, {0, 0}, {860, 560});
    auto& look = card.add_component<platform::Image>();
    look.color = {1, 1, 1, 0.95f};
    look.shape = platform::Shape::RoundedRectangle;
    look.corner_radius = 60;
    card.add_component<frontend::UI_SlideIn>().smooth = 0.15f;
    platform::Text& name = ui_label("CutterName", card, kTop, {0, -50}, {800, 120}, "", 80, kInk);
    platform::Text& price =
        ui_label("CutterPrice", card, kTop, {0, -175}, {800, 90}, "", 60, kOrangeInk);
    platform::Button& buy =
        ui_button("BuyButton", card, kBottom, {0, 70}, {520, 170}, "BUY", kGreen);

    std::vector<platform::Ref<GameObject>> models;
    GameObject& stage =
        cutter_stage("ShopCutters", shop, shop_cutter_spot(), cutters, "Shop", 2.2f, models);
    stage.set_active(false);  // shown when the switch from the menu ends
    // On the stage rather than the panel: the switch hides the menu before it shows the
    // stage and hides the stage before it shows the menu, so the shop's banner and the
    // menu's follow each other instead of overlapping (the panel fades with the menu up).
    auto& banner = stage.add_component<ads::ShowBanner>();
    banner.closeNeedShowInter = true;
    banner.timer = 1.0f;  // once the switch back (0.85 s) has ended

    auto& sel = shop.add_component<frontend::CharacterSelection>();
    sel.characters = models;
    for (const CutterModel& c : cutters) {
        sel.characterPrices.push_back(c.price);
        sel.characterNames.push_back(c.name);
    }
    sel.Cutterprice = price;
    sel.buyText = buy.game_object().find_child("BuyButtonText")->get_component<platform::Text>();
    sel.cutterName = name;
    sel.coinText =
        coins.game_object().find_child("ShopCoinsButtonText")->get_component<platform::Text>();
    const auto coin = ui.res.texture("icons/coin");
    sel.coinText->icon = coin;
    sel.priceIcon = coin;
    // BUY as it looks while the balance cannot pay (it still says so when pressed).
    sel.buyLook = buy.game_object().get_component<platform::Image>();
    sel.buyColor = kGreen;
    sel.buyShortColor = kLocked;
    auto& bought = shop.add_component<platform::AudioSource>();
    bought.clip = load_sound(ui.res, "win");
    sel.boughtSound = bought;
    sel.transitionDuration = 0.22f;
    sel.leftOffset = sel.rightOffset = 7;
    sel.cutterchar = stage;
    sel.buttons = {next, prev, buy, back};
    platform::wire_click(next, sel, "NextCharacter");
    platform::wire_click(prev, sel, "PreviousCharacter");
    platform::wire_click(buy, sel, "BuyButton");
    platform::wire_click(coins, ui.manager, "cutcoinbtn");

    auto* transition =
        platform::engine().find_object_of_type<frontend::MenuToCharacterTransition>();
    MM_CHECK(transition, "the menu's switch is built before the shop");
    transition->cutterItems = fade;
    transition->cutterPanelCharacters = stage;
    transition->cutterPanel = shop;
    platform::wire_click(back, *transition, "PlayMode");
    ui.manager.shopBackButton = back;

    // PLAY on an owned cutter: leave the shop for the menu's resting state and start a level.
    auto* gm = platform::engine().find_object_of_type<frontend::GameManager>();
    MM_CHECK(gm, "the board's GameManager is built before the shop");
    gm->OnGameStart.clear();
    platform::wire(gm->OnGameStart, gm->game_object(), "OnGameStart", *transition, "ResetPanel");
    platform::wire(gm->OnGameStart, gm->game_object(), "OnGameStart", ui.manager, "cutexitbtn");
    platform::wire(gm->OnGameStart, gm->game_object(), "OnGameStart", ui.level, "GameStart");
}

}  // namespace scenes
