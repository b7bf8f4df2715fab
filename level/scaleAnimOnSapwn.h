// Eases an object's scale to its target size when it comes into being, with a randomised
// duration and curve so that objects created together do not move in step.
#pragma once

#include <vector>

#include "platform/component.h"
#include "platform/curve.h"
#include "platform/math.h"

namespace level {

class scaleAnimOnSapwn : public platform::Component {
  public:
    float rate = 0, i = 0;
    platform::Vector3 Scale{0.8f, 0.8f, 0.8f};
    float TimeNeeded = 1.0f;
    std::vector<platform::Curve> Curve_;  // at least two; entry 0 is never chosen
    platform::Curve curve;

    void start() override;
    platform::Routine _scaleAnim();
};

}  // namespace level
