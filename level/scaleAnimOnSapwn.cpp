/*
 * Remembers the built duration and scale on the first start, then runs a coroutine that eases the
 * scale towards its target; rearming puts both back so a new draw never builds on an earlier one.
 */
#include "level/scaleAnimOnSapwn.h"

#include "platform/eased_move.h"
#include "platform/engine.h"
#include "platform/random.h"

namespace level {

void scaleAnimOnSapwn::start() {
    if (!built_) {
        built_ = true;
        builtTime_ = TimeNeeded;
        builtScale_ = transform().local_scale;
    }
    float t = TimeNeeded;
    // An authored 1 second gives roughly 0.33 to 1.67 seconds.
    TimeNeeded = platform::random::range(t - t / 1.5f, t + t / 1.5f);
    curve = Curve_[platform::random::range(1, static_cast<int>(Curve_.size()))];
    start_routine(_scaleAnim());
}

void scaleAnimOnSapwn::on_rearm() {
    if (!built_) return;  // never started: still as built
    TimeNeeded = builtTime_;
    transform().local_scale = builtScale_;
}

platform::Routine scaleAnimOnSapwn::_scaleAnim() {
    i = 0;
    rate = 1.0f / TimeNeeded;
    platform::EasedMove move;
    platform::Transform& t = transform();
    // Skips the loop when already at target.
    while (!(t.local_scale == Scale)) {
        move.step(t.local_scale, Scale, platform::engine().clock().delta_time(), TimeNeeded, curve);
        i = move.progress;
        co_await platform::next_frame();
    }
}

}  // namespace level
