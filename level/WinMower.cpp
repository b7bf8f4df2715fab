/*
 * Plays a fixed sequence off one clock, t_, which start() zeroes as it notes the pose to begin
 * from: slide, hop, rest, shrink, destroy.
 */
#include "level/WinMower.h"

#include <algorithm>
#include <cmath>

#include "platform/engine.h"

namespace level {

using platform::Vector3;

void WinMower::start() {
    from_ = transform().position();
    turn_ = transform().rotation();
    t_ = 0;
}

void WinMower::update() {
    t_ += platform::engine().clock().delta_time();
    platform::Transform& t = transform();
    // The rest of the slide, slowing into the stop as a slide does.
    if (t_ < slide_seconds) {
        // With slide_seconds at 0 this branch is never entered, so nothing divides by it. Halfway
        // through, k = 0.5 gives e = 0.75.
        const float k = t_ / slide_seconds, e = 1 - (1 - k) * (1 - k);
        t.set_position(from_ + (target - from_) * e);
        return;
    }
    float s = t_ - slide_seconds;
    if (s < kHopSeconds) {
        const float k = s / kHopSeconds;
        // Ends on 360, a whole turn, so putting turn_ back below makes no jump.
        const float spin = 360 * (k * k * (3 - 2 * k));
        t.set_position(target + Vector3{0, 0.8f * std::sin(3.14159265f * k), 0});
        t.set_rotation(platform::Quaternion::euler(0, spin, 0) * turn_);
        return;
    }
    t.set_position(target);
    t.set_rotation(turn_);
    // Negative until the rest is over.
    s -= kHopSeconds + kRestSeconds;
    if (s < 0) return;
    const float left = 1 - std::min(1.0f, s / kShrinkSeconds);
    t.local_scale = {left, left, left};
    if (left <= 0) platform::engine().destroy(game_object());
}

}  // namespace level
