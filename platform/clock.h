// The frame clock. Time is sampled once per frame: everything in a frame sees the same values.
#pragma once

#include <cstdint>

namespace platform {

class Clock {
  public:
    // Longest frame the game is told about, so a stall does not teleport everything.
    static constexpr float kMaxDelta = 1.0f / 3.0f;

    // Starts a new frame: everything created from here on belongs to it.
    void begin_frame() { ++frame_count_; }
    void advance(float unscaled_dt) {
        if (unscaled_dt < 0.0f) unscaled_dt = 0.0f;
        if (unscaled_dt > kMaxDelta) unscaled_dt = kMaxDelta;
        unscaled_delta_ = unscaled_dt;
        delta_ = unscaled_dt * time_scale_;
        time_ += delta_;
        unscaled_time_ += unscaled_dt;
    }

    float delta_time() const { return delta_; }  // scaled
    float unscaled_delta_time() const { return unscaled_delta_; }
    double time() const { return time_; }  // scaled, since start
    double unscaled_time() const { return unscaled_time_; }
    float time_scale() const { return time_scale_; }
    void set_time_scale(float s) { time_scale_ = s < 0.0f ? 0.0f : s; }
    int64_t frame_count() const { return frame_count_; }

  private:
    float delta_ = 0, unscaled_delta_ = 0, time_scale_ = 1;
    double time_ = 0, unscaled_time_ = 0;
    int64_t frame_count_ = 0;
};

}  // namespace platform
