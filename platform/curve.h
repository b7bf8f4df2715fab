// Easing curves: keyframes with in and out tangents, evaluated by cubic Hermite
// interpolation and held at the first or last key outside their time range.
#pragma once

#include <vector>

namespace platform {

struct Keyframe {
    float time = 0;
    float value = 0;
    float in_tangent = 0;
    float out_tangent = 0;
};

class Curve {
  public:
    Curve() = default;
    explicit Curve(std::vector<Keyframe> keys);

    static Curve constant(float value) { return Curve({{0, value, 0, 0}}); }
    static Curve linear(float t0, float v0, float t1, float v1);
    // Flat tangents at both ends: slow start, slow finish.
    static Curve ease_in_out(float t0, float v0, float t1, float v1);

    float evaluate(float t) const;
    const std::vector<Keyframe>& keys() const { return keys_; }
    bool empty() const { return keys_.empty(); }

  private:
    std::vector<Keyframe> keys_;  // sorted by time
};

}  // namespace platform
