// Marks around the mower at the start of a level that pulse in and out until its first slide,
// so the mower is found at once on the largest boards. Hides itself for good once its
// parent (the mower) has moved.
#pragma once

#include "platform/component.h"
#include "platform/math.h"

namespace level {

class MowerBeacon : public platform::Component {
  public:
    float period = 0.9f;  // seconds of one pulse
    float reach = 0.3f;   // how much wider than at rest the marks swing out

    void start() override;
    void update() override;

  private:
    platform::Vector3 from_{};
    float t_ = 0;
};

}  // namespace level
