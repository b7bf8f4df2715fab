// The loading cover, shown for the second after Play while the first level builds: the
// game's name over a turning tile of its logo's colours.
#include "frontend/UIPngRotate.h"
#include "scenes/PlayScreens.h"
#include "scenes/UiKit.h"

namespace scenes {

using namespace palette;

void build_loading(PlayUi& ui) {
    platform::GameObject& loading = ui.panel(frontend::UI_Manager::Loading);
    auto& cover = loading.add_component<platform::Image>();
    cover.color = {0.98f, 0.96f, 0.9f, 1};
    ui_label("LoadingTitle", loading, kCenter, {0, 330}, {1000, 190}, "Mow Maze", 150, kGreen);
    platform::GameObject& tile = ui_rect("LoadingSpinner", loading, kCenter, {0, 40}, {200, 200});
    auto& tile_look = tile.add_component<platform::Image>();
    tile_look.color = kGreen;
    tile_look.shape = platform::Shape::RoundedRectangle;
    tile_look.corner_radius = 50;
    tile_look.raycast_target = false;
    platform::GameObject& mower =
        ui_rect("LoadingSpinnerMower", tile, kTopRight, {-20, -20}, {60, 60});
    auto& mower_look = mower.add_component<platform::Image>();
    mower_look.color = kOrange;
    mower_look.shape = platform::Shape::Circle;
    mower_look.raycast_target = false;
    tile.add_component<frontend::UIPngRotate>().speed = -240;
    ui_label("LoadingText", loading, kCenter, {0, -200}, {900, 140}, "Loading...", 80, kInk);
}

}  // namespace scenes
