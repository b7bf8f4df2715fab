// The main menu's mower and Shop button: the selected cutter stands large in the middle of
// the menu inside a ring of turning, colour-cycling rays, and SHOP takes the player to the
// cutter shop through the animated switch.
#include <algorithm>
#include <cmath>

#include "frontend/BG_SHader.h"
#include "frontend/MenuCutterDisplay.h"
#include "frontend/MenuToCharacterTransition.h"
#include "frontend/UIPngRotate.h"
#include "platform/texture.h"
#include "platform/wiring.h"
#include "scenes/CutterStage.h"
#include "scenes/PlayScreens.h"
#include "scenes/UiKit.h"

namespace scenes {

using namespace palette;
using frontend::UI_Manager;
using platform::Color;
using platform::GameObject;

namespace {
// White rays around an empty middle, soft at both ends; the image's colour tints them.
// Drawn once per run: the scene is built again at every load, the picture stays the same.
std::shared_ptr<const platform::Texture> rays_picture() {
    static const std::shared_ptr<const platform::Texture> picture = [] {
        constexpr int kSize = 384;
        constexpr int kRays = 14;
        auto tex = std::make_shared<platform::Texture>(kSize, kSize, Color{1, 1, 1, 0});
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x) {
                float dx = (x + 0.5f) / kSize * 2 - 1, dy = (y + 0.5f) / kSize * 2 - 1;
                float r = std::sqrt(dx * dx + dy * dy);
                float a = std::atan2(dy, dx);
                float ray = std::clamp((std::cos(a * kRays) - 0.2f) * 2.5f, 0.0f, 1.0f);
                float inner = std::clamp((r - 0.46f) / 0.12f, 0.0f, 1.0f);  // the mower stays clear
                float outer = std::clamp((1.0f - r) / 0.35f, 0.0f, 1.0f);
                float ring = std::clamp((r - 0.44f) / 0.03f, 0.0f, 1.0f) *
                             std::clamp((0.5f - r) / 0.03f, 0.0f, 1.0f);
                float alpha = std::max(ray * inner * outer * 0.55f, ring * 0.7f);
                tex->set_pixel(x, y, Color{1, 1, 1, alpha});
            }
        return tex;
    }();
    return picture;
}
}  // namespace

void build_menu_cutter(PlayUi& ui, const std::vector<CutterModel>& cutters) {
    GameObject& menu = *ui.panels[UI_Manager::MainMenu];
    auto* fade = menu.get_component<platform::CanvasGroup>();
    if (!fade) fade = &menu.add_component<platform::CanvasGroup>();

    GameObject& rays = ui_rect("MenuRays", menu, kCenter, {0, 0}, {900, 900});
    auto& rays_look = rays.add_component<platform::Image>();
    rays_look.texture = rays_picture();
    rays_look.raycast_target = false;
    rays.add_component<frontend::UIPngRotate>().speed = 18;
    auto& cycle = rays.add_component<frontend::BG_SHader>();
    cycle.colors = {Color{1, 0.86f, 0.4f, 1}, Color{0.55f, 0.95f, 0.65f, 1},
                    Color{0.5f, 0.8f, 1, 1}, Color{1, 0.6f, 0.75f, 1}};
    cycle.duration = 2.5f;

    // The mowers small enough to turn inside the rays' ring.
    std::vector<platform::Ref<GameObject>> models;
    GameObject& stage =
        cutter_stage("MenuCutters", menu, menu_cutter_spot(), cutters, "Menu", 1.7f, models);
    stage.add_component<frontend::MenuCutterDisplay>().cutters = models;

    platform::Button& shop =
        ui_button("ShopButton", menu, kBottom, {0, kShopButtonY}, {440, 140}, "SHOP", kOrange);
    ui.shop = shop.game_object();

    GameObject& switcher = GameObject::create("MenuTransition");
    auto& transition = switcher.add_component<frontend::MenuToCharacterTransition>();
    transition.menuFadeOutduration = 0.25f;
    transition.cutterTravelDuration = 0.4f;
    transition.cutterFadeInDuration = 0.3f;
    transition.cutterFadeOutDuration = 0.2f;
    transition.menuFadeInduration = 0.25f;
    transition.menuItems = *fade;
    transition.menuPanelCharacters = stage;
    transition.playMode = menu;
    platform::wire_click(shop, transition, "CharacterPanel");
    // The switch ends where the panel handlers put the panels: menu hidden, shop shown.
    platform::wire(transition.onShopShown, switcher, "onShopShown", ui.manager, "cuterpan");
    platform::wire(transition.onMenuShown, switcher, "onMenuShown", ui.manager, "cutexitbtn");
}

}  // namespace scenes
