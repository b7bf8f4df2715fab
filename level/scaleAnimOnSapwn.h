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
    // Taken up again (Engine::rearm): grows once more from the size it was built at, with a
    // duration drawn afresh around the authored one.
    void on_rearm() override;
    platform::Routine _scaleAnim();

  private:
    bool built_ = false;  // the two below hold what the template set
    float builtTime_ = 0;
    platform::Vector3 builtScale_{};
};

}  // namespace level
