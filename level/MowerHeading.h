// Turns the mower's model to face the way it slides: each frame it compares the object's
// position with the last one and, once it moves, eases its turn about the vertical axis
// towards that direction. Presentation only: the slide itself never reads the heading.
#pragma once

#include "platform/bindings.h"
#include "platform/math.h"

namespace level {

class MowerHeading : public platform::BoundComponent<MowerHeading> {
  public:
    float turnSeconds = 0.08f;  // time of a half turn; shorter turns take less

    // The way the model faces now, in degrees on (-180, 180]: 0 faces +z (up), 90 faces +x
    // (right). Read by scripts as Player.heading.
    float heading = 0;

    static void bind(platform::BindTable& t);

    void start() override;
    void update() override;

  private:
    float current() const;
    platform::Vector3 last_{};
    float from_ = 0, to_ = 0, t_ = 1;  // t_: turn progress, 1 when facing to_
};

}  // namespace level
