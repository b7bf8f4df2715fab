// The coin store, opened from the main menu and from the cutter shop: the balance, four
// coin packs, and coins for a watched rewarded video with the cool-down's countdown under
// the button.
#include <string>

#include "ads/GetWaitTimer.h"
#include "ads/ShowReward.h"
#include "bus/KorviAdsData.h"

#include "platform/wiring.h"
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
    coin_look.color = kOrange;
    coin_look.shape = platform::Shape::Circle;
    coin_look.raycast_target = false;
    ui.manager.Cointext = ui_label("Cointext", chip, kCenter, {40, 0}, {340, 110}, "0", 64, kInk);

    static constexpr const char* kHandlers[] = {"CoinsAdding1", "CoinsAdding2", "CoinsAdding3",
                                                "CoinsAdding4"};
    for (int k = 0; k < 4; ++k) {
        std::string caption = "+" + std::to_string(UI_Manager::kCoinPacks[k]) + " COINS";
        platform::Button& pack =
            ui_button("CoinPack" + std::to_string(k + 1), card, kTop, {0, -370.0f - 175.0f * k},
                      {700, 145}, caption, k % 2 ? kGreen : kOrange);
        platform::wire_click(pack, ui.manager, kHandlers[k]);
    }
    std::string video = "WATCH VIDEO +" + std::to_string(UI_Manager::kRewardedCoins);
    platform::Button& rewarded =
        ui_button("RewardedCoinsButton", card, kTop, {0, -1085}, {700, 145}, video, kBlue);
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
    platform::Text& wait =
        ui_label("RewardWaitLabel", card, kTop, {0, -1205}, {700, 80}, "", 54, kInk);
    wait.game_object().add_component<ads::GetWaitTimer>().wait = wait;

    platform::Button& close =
        ui_button("CoinStoreCloseButton", card, kBottom, {0, 70}, {560, 170}, "CLOSE", kInk);
    platform::wire_click(close, ui.manager, "inappexitbtn");
}

}  // namespace scenes
