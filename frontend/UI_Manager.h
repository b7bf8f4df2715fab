// Owns the play scene's screen panels, by fixed index: 0 main menu, 1 in-play HUD, 2 coin
// store, 3 settings, 4 cutter shop, 5 unused, 6 loading cover, 7 all levels complete.
// Other components find it through the two class-wide references.
#pragma once

#include <vector>

#include "platform/component.h"
#include "platform/game_object.h"

namespace frontend {

class UI_Manager : public platform::Component {
  public:
    enum Panel {
        MainMenu = 0,
        Hud = 1,
        CoinStore = 2,
        Settings = 3,
        CutterShop = 4,
        Loading = 6,
        AllComplete = 7
    };

    // The most recently created UI_Manager.
    static platform::Ref<UI_Manager> instance;
    // The first one created; replaced only once it is gone.
    static platform::Ref<UI_Manager> uimanager_instance;

    std::vector<platform::Ref<platform::GameObject>> Game_panels;  // at least 8

    void awake() override;
    // Leaves the level for the main menu; the level stays as it is.
    void exitgameplay_btn();
    // Rebuilds the current level (the interstitial after it comes with the ad layer).
    void Restart_btn();
    void show_panel(int k);
    void hide_panel(int k);
    bool panel_shown(int k) const;
};

}  // namespace frontend
