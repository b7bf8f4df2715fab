// The game's mix as an audio device hears it: after every frame, that frame's worth of
// samples (its unscaled time at 44.1 kHz) is mixed from the engine's voices and kept.
#pragma once

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "platform/audio.h"
#include "platform/engine.h"
#include "platform/system.h"
#include "platform/voice_mix.h"

namespace test {

class MixRecorder : public platform::System {
  public:
    static constexpr int kRate = 44100;

    // Installs a recorder in `engine`, which from then on drives the voices as a device does.
    static MixRecorder& install(platform::Engine& engine) {
        platform::Audio::of(engine).set_device_driven(true);
        return static_cast<MixRecorder&>(
            engine.add_system(std::unique_ptr<MixRecorder>(new MixRecorder(engine))));
    }

    void render() override {
        due_ += engine_.clock().unscaled_delta_time() * kRate;
        const int n = static_cast<int>(due_);
        due_ -= n;
        if (n <= 0) return;
        const size_t at = samples_.size();
        samples_.resize(at + static_cast<size_t>(n));
        platform::mix_voices(platform::Audio::of(engine_), samples_.data() + at, n, kRate);
    }

    const std::vector<float>& samples() const { return samples_; }
    size_t size() const { return samples_.size(); }
    // The loudest sample from `from` to `to` (the end by default).
    float peak(size_t from, size_t to = SIZE_MAX) const {
        float p = 0;
        for (size_t i = from; i < std::min(to, samples_.size()); ++i)
            p = std::max(p, std::abs(samples_[i]));
        return p;
    }

  private:
    explicit MixRecorder(platform::Engine& engine) : engine_(engine) {}
    platform::Engine& engine_;
    std::vector<float> samples_;
    double due_ = 0;
};

}  // namespace test
