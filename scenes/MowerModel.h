// The mower's model, one for play, the menu and the shop: the deck with its skirt, band,
// wheels, bumper, lamps and handle, and a cutter's own parts (its blade turning on the
// deck and what its body has of its own). Built in the mower's units: front along +z, the
// ground half a unit below the root.
#pragma once

#include <memory>

#include "platform/game_object.h"
#include "platform/render.h"
#include "scenes/GameAssets.h"

namespace scenes {

struct MowerLooks {
    std::shared_ptr<platform::Material> body, rubber, trim, band, lamp;
};
// The materials of one mower (the deck's is painted per level in play).
MowerLooks mower_looks();

// The deck and every part that hangs from it, under `root`; returns the deck, which the
// whole model squashes with.
platform::GameObject& mower_body(platform::GameObject& root, const MowerLooks& looks);

// Cutter `c`'s parts under `root`: its blade spinning at `spin` degrees a second on the deck,
// and its body's own parts.
void cutter_parts(platform::GameObject& root, const CutterModel& c, float spin);

}  // namespace scenes
