/*
 * Fetches the mower colour from the scene's MaterialController on each call and keeps no copy, so
 * calling it again after a new draw is enough.
 */
#include "level/PlayerMaterial.h"

#include "level/MaterialController.h"
#include "platform/engine.h"

namespace level {

void PlayerMaterial::apply() {
    MaterialController* mc = MaterialController::find();
    if (!mc) return;
    platform::Color c = mc->PlayerColor();
    // Only the first child is tried for a renderer.
    if (game_object().child_count() > 0)
        if (auto* r = game_object().child(0).get_component<platform::MeshRenderer>())
            r->material().set_color(c);
    if (particleMaterial) particleMaterial->set_color(platform::Material::kTintColor, c);
    if (trailMaterial) trailMaterial->set_color(platform::Material::kMainColor, c);
}

}  // namespace level
