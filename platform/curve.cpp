// Cubic Hermite evaluation of keyframed curves.
#include "platform/curve.h"

#include <algorithm>

namespace platform {

// The stable sort keeps keys that share a time in the order given, so two such keys between the
// ends make a jump: at that exact time evaluate() takes the later one.
Curve::Curve(std::vector<Keyframe> keys) : keys_(std::move(keys)) {
    std::stable_sort(keys_.begin(), keys_.end(),
                     [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

Curve Curve::linear(float t0, float v0, float t1, float v1) {
    // With t0 equal to t1 the zero slope avoids a division by zero, and the curve steps from v0 to
    // v1 just after t0.
    float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0.0f;
    return Curve({{t0, v0, slope, slope}, {t1, v1, slope, slope}});
}

Curve Curve::ease_in_out(float t0, float v0, float t1, float v1) {
    return Curve({{t0, v0, 0, 0}, {t1, v1, 0, 0}});
}

float Curve::evaluate(float t) const {
    if (keys_.empty()) return 0.0f;
    if (!(t > keys_.front().time)) return keys_.front().value;  // also catches NaN
    if (t >= keys_.back().time) return keys_.back().value;
    // The guards above leave t strictly between the first and last times, so hi is neither begin()
    // nor end() and hi - 1 is valid.
    auto hi = std::upper_bound(keys_.begin(), keys_.end(), t,
                               [](float v, const Keyframe& k) { return v < k.time; });
    const Keyframe& k1 = *hi;
    const Keyframe& k0 = *(hi - 1);
    float dt = k1.time - k0.time;
    if (dt <= 0.0f) return k1.value;
    float s = (t - k0.time) / dt;
    float s2 = s * s, s3 = s2 * s;
    float h00 = 2 * s3 - 3 * s2 + 1;
    float h10 = s3 - 2 * s2 + s;
    float h01 = -2 * s3 + 3 * s2;
    float h11 = s3 - s2;
    // Tangents are in value per unit of time, hence the factor dt. For ease_in_out(0, 0, 2, 10) at
    // t = 0.5, s is 0.25, h01 is 0.15625 and the result 1.5625.
    return h00 * k0.value + h10 * dt * k0.out_tangent + h01 * k1.value + h11 * dt * k1.in_tangent;
}

}  // namespace platform
