// The loading cover, shown for the second after Play while the first level builds.
#include "scenes/PlayScreens.h"
#include "scenes/UiKit.h"

namespace scenes {

using namespace palette;

void build_loading(PlayUi& ui) {
    platform::GameObject& loading = ui.panel(frontend::UI_Manager::Loading);
    auto& cover = loading.add_component<platform::Image>();
    cover.color = {0.98f, 0.96f, 0.9f, 1};
    ui_label("LoadingText", loading, kCenter, {0, 0}, {900, 140}, "Loading...", 80, kInk);
}

}  // namespace scenes
