// The SDL audio device, fed from the main thread once a frame with the engine's voices
// mixed in software. Without a device the game runs silently (one information line says so).
#pragma once

#include <memory>

#include "platform/audio.h"

namespace platform::sdl {

class AudioDevice {
  public:
    static std::unique_ptr<AudioDevice> open(Audio& audio);
    ~AudioDevice();
    void update();
    // Stops the sound at once (what is queued waits) or lets it go on where it stopped.
    void set_paused(bool paused);
    bool paused() const;

  private:
    AudioDevice(Audio& audio, unsigned id, int rate) : audio_(audio), id_(id), rate_(rate) {}
    Audio& audio_;
    unsigned id_;
    int rate_;
};

}  // namespace platform::sdl
