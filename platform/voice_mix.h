// Mixes the engine's voices into mono samples: each voice's clip at its source's volume,
// summed, and held under full scale by a limiter (Audio::mix_gain). Voices advance by what was
// mixed; ended ones are removed. Every audio device is fed from it (SDL's on the desktop, Web Audio
// in the browser).
#pragma once

#include "platform/audio.h"

namespace platform {

void mix_voices(Audio& audio, float* out, int frames, int rate);

}  // namespace platform
