#include "level/MowerHeading.h"

#include <cmath>

#include "platform/engine.h"

namespace level {

namespace {

constexpr float kDegrees = 57.2957795f;

// The same heading on (-180, 180].
float wrapped(float deg) {
    deg = std::fmod(deg, 360.0f);
    if (deg > 180) deg -= 360;
    if (deg <= -180) deg += 360;
    return deg;
}

}  // namespace

void MowerHeading::bind(platform::BindTable& t) {
    t.field("heading", &MowerHeading::heading);
}

void MowerHeading::start() {
    last_ = transform().position();
    // A forward of +z turned by the yaw about up: x = sin, z = cos.
    platform::Vector3 f = transform().rotation() * platform::Vector3{0, 0, 1};
    from_ = to_ = heading = std::atan2(f.x, f.z) * kDegrees;
}

void MowerHeading::update() {
    platform::Transform& t = transform();
    platform::Vector3 p = t.position();
    platform::Vector3 step = p - last_;
    last_ = p;
    // Slides run along one axis; a step too small to see (the end of an eased landing)
    // keeps the heading it has.
    if (step.x * step.x + step.z * step.z > 1e-8f) {
        float way = std::atan2(step.x, step.z) * kDegrees;
        if (std::fabs(wrapped(way - to_)) > 1.0f) {
            from_ = current();  // a turn cut short starts the next from where it got to
            to_ = way;
            t_ = 0;
        }
    }
    if (t_ >= 1) return;
    float turn = std::fabs(wrapped(to_ - from_));
    float seconds = std::max(turnSeconds * turn / 180.0f, 1e-4f);
    t_ = std::min(1.0f, t_ + platform::engine().clock().delta_time() / seconds);
    heading = wrapped(current());
    t.set_rotation(platform::Quaternion::angle_axis(heading, {0, 1, 0}));
}

float MowerHeading::current() const {
    float k = 1 - (1 - t_) * (1 - t_);  // eases out: quick to start, settles gently
    return from_ + wrapped(to_ - from_) * k;
}

}  // namespace level
