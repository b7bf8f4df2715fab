// Paints the mower, its particles and its trail in the level's mower colour (also the
// menu's and the shop's mower, painted each time it is shown).
#pragma once

#include <memory>

#include "platform/component.h"
#include "platform/render.h"

namespace level {

class PlayerMaterial : public platform::Component {
  public:
    std::shared_ptr<platform::Material> particleMaterial;
    std::shared_ptr<platform::Material> trailMaterial;

    void start() override { apply(); }
    void on_enable() override { apply(); }
    // Paints them in the mower colour of the pair on show.
    void apply();
};

}  // namespace level
