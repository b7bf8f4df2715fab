// Spins its object about its own vertical axis, in game time.
#pragma once

#include "platform/component.h"

namespace level {

class RotateAround : public platform::Component {
  public:
    float RotateSpeed = 500.0f;  // degrees per second
    float Rotate_aroundoffset = 0.0f;

    void update() override;
};

}  // namespace level
