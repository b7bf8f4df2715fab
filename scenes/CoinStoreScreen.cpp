// The coin store, opened from the main menu and from the cutter shop: the balance, four
// coin packs with their prices (from the product table), and coins for a watched rewarded
// video with the cool-down's countdown on the button. Orange is buying coins, blue watching.
#include <algorithm>
#include <string>

#include "ads/GetWaitTimer.h"
#include "ads/ShowReward.h"
#include "bus/KorviAdsData.h"

#include "platform/log.h"
#include "platform/wiring.h"
#include "scenes/GameAssets.h"
#include "scenes/PlayScreens.h"
#include "scenes/UiKit.h"

namespace scenes {

using namespace palette;
using frontend::UI_Manager;
using platform::GameObject;

void build_coin_store(PlayUi& ui) {
    GameObject& panel = ui.panel(UI_Manager::CoinStore);
    panel.add_component<platform::Image>().color = kShade;
    // Clear of the banner, which stays up while the store is open, on a phone's screen with
    // its edges kept clear too.
    GameObject& card = ui_card("CoinStoreCard", panel, kCenter, {0, 40}, {920, 1560});
    ui_label("CoinStoreTitle", card, kTop, {0, -50}, {800, 130}, "Coin Store", 92, kInk);

    GameObject& chip =
        ui_card("CoinBalance", card, kTop, {0, -200}, {460, 120}, {1.0f, 0.93f, 0.8f, 1});
    GameObject& coin =
        ui_rect("CoinBalanceIcon", chip, {{0, 0.5f}, {0, 0.5f}, {0, 0.5f}}, {24, 0}, {76, 76});
    auto& coin_look = coin.add_component<platform::Image>();
    coin_look.texture = ui.res.texture("icons/coin");
    coin_look.raycast_target = false;
    ui.manager.Cointext = ui_label("Cointext", chip, kCenter, {40, 0}, {340, 110}, "0", 64, kInk);

    static constexpr const char* kHandlers[] = {"CoinsAdding1", "CoinsAdding2", "CoinsAdding3",
                                                "CoinsAdding4"};
    const std::vector<Product> products = load_products(ui.res);
    for (int k = 0; k < 4; ++k) {
        std::string caption = "+" + std::to_string(UI_Manager::kCoinPacks[k]) + " COINS";
        const std::string name = "CoinPack" + std::to_string(k + 1);
        platform::Button& pack =
            ui_button(name, card, kTop, {0, -370.0f - 175.0f * k}, {700, 145}, caption, kOrange);
        platform::wire_click(pack, ui.manager, kHandlers[k]);
        // The coins on the left, what they cost on the right (when the table knows it).
        auto price = std::find_if(products.begin(), products.end(), [&](const Product& p) {
            return p.id == UI_Manager::coin_pack_product(k);
        });
        if (price == products.end()) {
            platform::log_error("products.json has no price for " +
                                UI_Manager::coin_pack_product(k));
            continue;
        }
        GameObject& caption_box = *pack.game_object().find_child(name + "Text");
        auto* box = caption_box.get_component<platform::RectTransform>();
        box->anchored_position.x = -100;
        box->size_delta.x = -240;
        auto* text = caption_box.get_component<platform::Text>();
        text->icon = ui.res.texture("icons/coin");
        GameObject& tag = ui_card(name + "PriceTag", pack.game_object(), kRight, {-22, 0},
                                  {190, 100}, kPaper, 50);
        ui_label(name + "Price", tag, kCenter, {0, 0}, {180, 90}, price->shown, 54, kOrangeInk);
    }
    // Watching a video: its caption a little up, the cool-down's countdown under it, both on
    // the button.
    std::string video = "WATCH VIDEO +" + std::to_string(UI_Manager::kRewardedCoins);
    platform::Button& rewarded =
        ui_button("RewardedCoinsButton", card, kTop, {0, -1100}, {700, 180}, video, kBlue);
    GameObject& video_caption = *rewarded.game_object().find_child("RewardedCoinsButtonText");
    video_caption.get_component<platform::RectTransform>()->anchored_position.y = 22;
    auto* video_text = video_caption.get_component<platform::Text>();
    video_text->font_size = 62;
    video_text->outline_width = 62 * 0.07f;
    video_text->icon = ui.res.texture("icons/video");
    auto& gift = rewarded.game_object().add_component<ads::ShowReward>();
    // The payout rides with the button's own callback: both wait for the video's success and
    // are dropped with a failure. The manager is held weakly, as the callbacks outlive scenes.
    platform::Ref<UI_Manager> manager = ui.manager;
    rewarded.on_click.push_back([manager] {
        bus::KorviAdsData::RewardEvent.Add(
            "UI_Manager.rewardedvideo#" + std::to_string(manager.handle().id()), [manager] {
                if (manager) manager->rewardedvideo();
            });
    });
    platform::wire_click(rewarded, gift, "SendGift");
    platform::Text& wait = ui_label("RewardWaitLabel", rewarded.game_object(), kBottom, {0, 14},
                                    {600, 56}, "", 44, kPaper);
    wait.outline = {0.1f, 0.25f, 0.45f, 1};
    wait.outline_width = 3;
    wait.game_object().add_component<ads::GetWaitTimer>().wait = wait;

    platform::Button& close =
        ui_button("CoinStoreCloseButton", card, kBottom, {0, 70}, {560, 170}, "CLOSE", kInk);
    platform::wire_click(close, ui.manager, "inappexitbtn");
}

}  // namespace scenes
