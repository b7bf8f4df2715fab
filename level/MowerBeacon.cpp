/*
 * Pulses the marks on x and z while the parent stays where start() noted it, and switches the
 * object off on the first frame the parent's ground position differs.
 */
#include "level/MowerBeacon.h"

#include <algorithm>
#include <cmath>

#include "platform/engine.h"

namespace level {

void MowerBeacon::start() {
    const platform::GameObject* mower = game_object().parent();
    from_ = mower ? mower->transform().position() : transform().position();
    t_ = 0;
}

void MowerBeacon::update() {
    const platform::GameObject* mower = game_object().parent();
    if (!mower) return;
    platform::Vector3 step = mower->transform().position() - from_;
    if (step.x * step.x + step.z * step.z > 1e-6f) {
        game_object().set_active(false);
        return;
    }
    t_ += platform::engine().clock().delta_time();
    // Out and back once a period, easing at both ends.
    float k = 1 + reach * 0.5f * (1 - std::cos(6.2831853f * t_ / std::max(period, 0.05f)));
    // With the defaults k is 1 at t_ = 0, 1.3 at 0.45 s and 1 again at 0.9 s.
    transform().local_scale = {k, 1, k};
}

}  // namespace level
