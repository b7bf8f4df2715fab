// Spins a UI image about its centre at a constant rate, in game time.
#pragma once

#include "platform/component.h"

namespace frontend {

class UIPngRotate : public platform::Component {
  public:
    float speed = 30;  // degrees per second, counter-clockwise

    void update() override;
};

}  // namespace frontend
