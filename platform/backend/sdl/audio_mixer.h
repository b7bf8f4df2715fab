// Mixes the engine's voices into mono samples: each voice's clip at its source's volume,
// summed and clamped to -1..1. Voices advance by what was mixed; ended ones are removed.
#pragma once

#include "platform/audio.h"

namespace platform::sdl {

void mix(Audio& audio, float* out, int frames, int rate);

// The SDL audio device, fed from the main thread once a frame. Without a device the game
// runs silently (one information line says so).
class AudioDevice {
  public:
    static std::unique_ptr<AudioDevice> open(Audio& audio);
    ~AudioDevice();
    void update();

  private:
    AudioDevice(Audio& audio, unsigned id, int rate) : audio_(audio), id_(id), rate_(rate) {}
    Audio& audio_;
    unsigned id_;
    int rate_;
};

}  // namespace platform::sdl
