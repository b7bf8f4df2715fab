// Owns the play scene's screen panels, addressed by the fixed indices of the panel table
// below. Other components find it through the two class-wide references.
#pragma once

#include <array>
#include <string_view>
#include <vector>

#include "platform/bindings.h"
#include "platform/game_object.h"

namespace frontend {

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

    // The most recently created UI_Manager.
    static platform::Ref<UI_Manager> instance;
    // The first one created; replaced only once it is gone.
    static platform::Ref<UI_Manager> uimanager_instance;

    std::vector<platform::Ref<platform::GameObject>> Game_panels;  // one per kPanels entry

    static void bind(platform::BindTable& t);

    void awake() override;
    // Leaves the level for the main menu; the level stays as it is.
    void exitgameplay_btn();
    // Rebuilds the current level (the interstitial after it comes with the ad layer).
    void Restart_btn();
    // The cutter shop: cuterpan opens it over the hidden menu, cutexitbtn goes back, and
    // cutcoinbtn opens the coin store from it.
    void cuterpan();
    void cutexitbtn();
    void cutcoinbtn();
    void show_panel(int k);
    void hide_panel(int k);
    bool panel_shown(int k) const;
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
