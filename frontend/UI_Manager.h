// Owns the play scene's screen panels, addressed by the fixed indices of the panel table
// below, and the handlers of the menu, HUD, settings and coin store: the stored volumes,
// coin grants, reset, quit and the page links. Escape (Android's back) closes the top panel
// or leaves the level. Other components find it through the two class-wide references.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio.h"
#include "platform/bindings.h"
#include "platform/game_object.h"
#include "platform/ui.h"

namespace frontend {

class CharacterSelection;

class UI_Manager : public platform::BoundComponent<UI_Manager> {
  public:
    // The panel indices of Game_panels. Code addresses panels only through these; the
    // scene creates and names the panels from kPanels.
    enum Panel {
        MainMenu = 0,
        Hud = 1,
        CoinStore = 2,
        Settings = 3,
        CutterShop = 4,
        Unused = 5,  // no operation touches it
        Loading = 6,
        AllComplete = 7,
    };
    struct PanelEntry {
        Panel index;
        std::string_view name;  // the panel's scene object
    };
    static constexpr std::array<PanelEntry, 8> kPanels{{
        {MainMenu, "MainMenu"},
        {Hud, "Hud"},
        {CoinStore, "CoinStorePanel"},
        {Settings, "SettingsPanel"},
        {CutterShop, "CutterShopPanel"},
        {Unused, "Panel5"},
        {Loading, "Loading"},
        {AllComplete, "AllLevelsCompletePanel"},
    }};
    static constexpr std::string_view panel_name(Panel p) { return kPanels[p].name; }

    // Amounts of the coin store's buttons and of a rewarded video.
    static constexpr std::array<int, 4> kCoinPacks{2000, 3000, 4000, 5000};
    // What each pack costs where it is bought, and its product id there ("coinpack1", ...).
    static constexpr std::array<int, 4> kCoinPackPrices{6, 12, 18, 30};
    static std::string coin_pack_product(int k) { return "coinpack" + std::to_string(k + 1); }
    // Each order paid is kept in the store under this prefix and its order id.
    static constexpr std::string_view kPaidOrderPrefix = "PaidOrder ";
    static constexpr int kRewardedCoins = 100;
    // The field of view the menu shows the board with.
    static constexpr float kMenuFieldOfView = 55;

    // The most recently created UI_Manager.
    static platform::Ref<UI_Manager> instance;
    // Interactable only once every level is passed; resetGameComplete turns it off again.
    platform::Ref<platform::Button> resetgamebtn;
    // The first one created; replaced only once it is gone.
    static platform::Ref<UI_Manager> uimanager_instance;
    platform::Ref<platform::Slider> soundset, musicset;  // values are volumes, 0..1
    platform::Ref<platform::AudioSource> Music_audio;
    // Every effect source of the scene; the grass cells' pops are found at each check.
    std::vector<platform::Ref<platform::AudioSource>> allsfx;
    platform::Ref<platform::Text> Cointext;                        // the coin store's balance
    std::vector<platform::Ref<platform::GameObject>> Game_panels;  // one per kPanels entry

    // Authored: the privacy page, and the store page prefix the package id is appended to.
    std::string privacyUrl, ratePrefix;
    // Labels that always show the balance (the menu's), refreshed every frame.
    std::vector<platform::Ref<platform::Text>> balanceLabels;
    // While coins fly to the balance (CoinFlight), what it shows: counting up to the store's.
    std::optional<int64_t> shownBalance;
    // The cutter shop's BACK: Escape in the shop presses it, so both leave the shop alike.
    platform::Ref<platform::Button> shopBackButton;

    // The one rule for the panels that cover play (each carries a ModalPanel): while one is
    // shown, everything under it is out of use and looks it. The HUD's buttons (SKIP with
    // them) are shaded as one through `hudGroup` and take no touches; the joystick is off
    // (not drawn, no touches) there and on the menu, i.e. whenever the HUD is not up.
    std::vector<platform::Ref<platform::GameObject>> modalPanels;
    platform::Ref<platform::CanvasGroup> hudGroup;  // on the HUD panel
    float hudCoveredAlpha = 1;                      // the HUD's opacity under such a panel
    platform::Ref<platform::Joystick> joystick;
    // Whether a panel of `modalPanels` is shown now.
    bool modal_shown() const;
    // Puts the HUD and the joystick in the state the rule above asks for; run whenever a
    // panel comes or goes, and every frame.
    void apply_layers();

    static void bind(platform::BindTable& t);

    // The creation step: class-wide references, stored values checked, first-run audio
    // defaults, volumes applied, sliders placed.
    void awake() override;
    // Escape, and the labels that always show the balance.
    void update() override;

    // Audio. The slider handlers take the slider's new value (the event passes it).
    void MusicSlider(float value);
    void SoundSlider(float value);
    void allSFXCheck();

    // Coins: each adds pack k to "levelreward" and shows the new balance in Cointext. Where
    // the SDK takes payments a pack is bought first: it pays out in the purchase's answer
    // (code 0, once per order id, then the delivery is confirmed); elsewhere it pays at once.
    void CoinsAdding1();
    void CoinsAdding2();
    void CoinsAdding3();
    void CoinsAdding4();
    void addrewardedOnBtn();
    // The reward of a watched video (until ads exist, a plain button).
    void rewardedvideo();

    // Panels.
    void coinbtn();
    // The coin store over the cutter shop: the shop steps aside until the store closes.
    void cutcoinbtn();
    void inappexitbtn();
    void cuterpan();
    void cutexitbtn();
    // Settings during play: pauses the game.
    void settingbtn();
    // Settings from the main menu.
    void menusettingbtn();
    void setingpanelexit();
    // Closes the all-levels-complete panel without resetting: play goes on where levels are
    // still drawn, else back to the menu.
    void allcompleteexit();

    // Play control.
    // Leaves the level for the main menu; the level stays as it is.
    void exitgameplay_btn();
    // Rebuilds the current level (the interstitial after it comes with the ad layer).
    void Restart_btn();
    // Progress back to the first level; lands on the main menu.
    void resetGameComplete();

    // Application.
    void exit();
    void privacy(const std::string& url);
    // Opens `prefix` followed directly by the package identifier.
    void rate(const std::string& prefix);
    void privacybtn() { privacy(privacyUrl); }
    void ratebtn() { rate(ratePrefix); }
    // What Escape does: closes the top panel, or leaves the level for the menu.
    void back();

    void show_panel(int k);
    void hide_panel(int k);
    bool panel_shown(int k) const;

    // A stored volume ("Music", "SoundFX") as it is applied: 0..1.
    static float stored_volume(std::string_view key);

  private:
    void add_coins(int amount);
    // The shop's carousel, on its panel.
    CharacterSelection* shop_selection() const;
    // Pack k (0..3): bought through the SDK, or added at once.
    void coin_pack(int k);
    void show_balance();
    // A purchase's answer: a pack the game sells pays once per order and is confirmed.
    void listen_for_purchases();
    void pay_result(int32_t code, const std::string& productId, const std::string& orderId);
    bool coins_over_shop_ = false;  // the store was opened from the cutter shop
    int shop_cutter_ = 0;           // the cutter the shop showed when the store opened
};

namespace detail {
constexpr bool panels_in_index_order() {
    for (size_t k = 0; k < UI_Manager::kPanels.size(); ++k)
        if (UI_Manager::kPanels[k].index != static_cast<int>(k)) return false;
    return true;
}
static_assert(panels_in_index_order(), "kPanels lists the panels in index order");
}  // namespace detail

}  // namespace frontend
