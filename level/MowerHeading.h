// Turns the mower's model to face the way it slides: each frame it compares the object's
// position with the last one and, once it moves, eases its turn about the vertical axis
// towards that direction. Presentation only: the slide itself never reads the heading.
#pragma once

#include "platform/component.h"
#include "platform/math.h"

namespace level {

class MowerHeading : public platform::Component {
  public:
    float turnSeconds = 0.08f;  // time of a half turn; shorter turns take less

    // The heading the mower faces or is turning to, in degrees: 0 faces +z (up), 90 faces
    // +x (right).
    float targetHeading() const { return to_; }

    void start() override;
    void update() override;

  private:
    float current() const;
    platform::Vector3 last_{};
    float from_ = 0, to_ = 0, t_ = 1;  // t_: turn progress, 1 when facing to_
};

}  // namespace level
