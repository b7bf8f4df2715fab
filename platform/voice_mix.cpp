// The software mix of the engine's voices.
#include "platform/voice_mix.h"

#include <algorithm>
#include <cmath>

namespace platform {

void mix_voices(Audio& audio, float* out, int frames, int rate) {
    std::fill(out, out + frames, 0.0f);
    auto& voices = audio.voices();
    for (Audio::Voice& v : voices) {
        const AudioClip& clip = *v.clip;
        const size_t n = clip.samples.size();
        if (n == 0) continue;
        float volume = audio.volume_of(v);
        double pos = v.position * clip.sample_rate;  // in clip samples
        double step = double(clip.sample_rate) / rate;
        // Between two samples of a clip at another rate, the line between them (the next of
        // the last is the first again in a loop, silence after a one-shot).
        for (int i = 0; i < frames; ++i) {
            if (pos >= n) {
                if (!v.loop) break;
                pos -= n;
            }
            const size_t at = static_cast<size_t>(pos);
            const float frac = static_cast<float>(pos - static_cast<double>(at));
            const float next = at + 1 < n ? clip.samples[at + 1] : v.loop ? clip.samples[0] : 0.0f;
            out[i] += (clip.samples[at] + (next - clip.samples[at]) * frac) * volume;
            pos += step;
        }
        v.position = pos / clip.sample_rate;
    }
    std::erase_if(voices, [](const Audio::Voice& v) {
        return !v.loop && v.position * v.clip->sample_rate >= v.clip->samples.size();
    });
    // Many pops at once sum past full scale: the mix is turned down at once to just under it
    // and back up slowly, rather than the peaks cut flat.
    constexpr float kCeiling = 0.9f;
    const float release = 1 - std::exp(-1.0f / (rate * 0.1f));
    float gain = audio.mix_gain();
    for (int i = 0; i < frames; ++i) {
        const float peak = std::abs(out[i]);
        if (peak * gain > kCeiling) gain = kCeiling / peak;
        out[i] *= gain;
        gain += (1 - gain) * release;
    }
    audio.set_mix_gain(gain);
}

}  // namespace platform
