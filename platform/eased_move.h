// The eased move shared by the mower slide, the camera swing and spawn scaling: progress
// grows by frame time / duration, and each frame the value moves from where it is towards
// its target by curve(progress), clamped to 0..1. The move has ended when the value equals
// the target (the approximate equality of platform/math.h).
#pragma once

#include "platform/curve.h"
#include "platform/math.h"

namespace platform {

inline float move_towards_by(float from, float to, float f) {
    return lerp(from, to, f);
}
inline Vector3 move_towards_by(Vector3 from, Vector3 to, float f) {
    return Vector3::lerp(from, to, f);
}
inline bool reached(float a, float b) {
    return (a - b) * (a - b) < kEqualEpsilonSq;
}
inline bool reached(Vector3 a, Vector3 b) {
    return a == b;
}

struct EasedMove {
    float progress = 0;
    float curve_value = 0;  // curve(progress) of the last step, before clamping

    void restart() { progress = curve_value = 0; }

    // One frame of the move; returns true once the value equals the target.
    template <class V>
    bool step(V& value, const V& target, float dt, float duration, const Curve& curve) {
        progress += duration > 0.0f ? dt / duration : 1.0f;
        curve_value = curve.evaluate(progress);
        value = move_towards_by(value, target, clamp01(curve_value));
        return reached(value, target);
    }
};

}  // namespace platform
