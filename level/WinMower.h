// The mower's looks after the win, when the mower itself is gone: they finish the slide that
// cut the last grass, hop and spin once on the spot where it stopped, then shrink away.
#pragma once

#include "platform/component.h"
#include "platform/math.h"

namespace level {

class WinMower : public platform::Component {
  public:
    platform::Vector3 target{};  // where the slide was going
    float slide_seconds = 0;     // what was left of it

    static constexpr float kHopSeconds = 0.55f, kRestSeconds = 0.45f, kShrinkSeconds = 0.3f;

    void start() override;
    void update() override;

  private:
    platform::Vector3 from_{};
    platform::Quaternion turn_{};
    float t_ = 0;
};

}  // namespace level
