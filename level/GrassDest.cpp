/*
 * A touch goes straight to Pickup, which spawns the effect, if one is set, before destroying the
 * cell that places it.
 */
#include "level/GrassDest.h"

#include "platform/engine.h"

namespace level {

void GrassDest::on_trigger_enter(platform::GameObject&) {
    Pickup();
}

void GrassDest::Pickup() {
    platform::Engine& e = platform::engine();
    if (pickupEffect)
        e.instantiate(pickupEffect, transform().position() + platform::Vector3{-0.5f, 1, -0.5f},
                      transform().rotation());
    e.destroy(game_object());
}

}  // namespace level
