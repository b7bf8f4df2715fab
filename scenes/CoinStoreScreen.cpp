// The coin store, opened from the main menu and from the cutter shop. Its coin packs and
// rewarded video come with the purchase and ad layers; today the panel stands empty.
#include "scenes/PlayScreens.h"

namespace scenes {

void build_coin_store(PlayUi& ui) {
    ui.panel(frontend::UI_Manager::CoinStore);
}

}  // namespace scenes
