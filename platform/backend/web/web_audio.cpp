// The engine's voices on a Web Audio context.
#include "platform/backend/web/web_audio.h"

#include <emscripten.h>

#include <vector>

#include "platform/log.h"
#include "platform/voice_mix.h"

namespace platform::web {

namespace {
// clang-format off
// The context, when its buffers are due to end, and what was queued (the page's tests
// read `pushed` and `peak`). The first touch, click or key resumes a suspended context.
EM_JS(int, mm_audio_open, (), {
    const AC = globalThis.AudioContext || globalThis.webkitAudioContext;
    if (!AC) return 0;
    const ctx = new AC();
    const a = {ctx : ctx, next : 0, pushed : 0, peak : 0};
    Module.mmAudio = a;
    const resume = function() {
        if (ctx.state !== 'running') ctx.resume();
    };
    for (const type of['pointerdown', 'touchend', 'mousedown', 'keydown'])
        document.addEventListener(type, resume, {capture : true});
    return ctx.sampleRate | 0;
});
EM_JS(int, mm_audio_running, (),
      { return Module.mmAudio && Module.mmAudio.ctx.state === 'running' ? 1 : 0; });
EM_JS(int, mm_audio_queued, (), {
    const a = Module.mmAudio;
    return Math.max(0, a.next - a.ctx.currentTime) * a.ctx.sampleRate | 0;
});
EM_JS(void, mm_audio_push, (const float* samples, int n), {
    const a = Module.mmAudio;
    const data = HEAPF32.subarray(samples >> 2, (samples >> 2) + n);
    const buffer = a.ctx.createBuffer(1, n, a.ctx.sampleRate);
    buffer.copyToChannel(data, 0);
    const source = a.ctx.createBufferSource();
    source.buffer = buffer;
    source.connect(a.ctx.destination);
    const at = Math.max(a.next, a.ctx.currentTime);
    source.start(at);
    a.next = at + n / a.ctx.sampleRate;
    a.pushed += n;
    for (let i = 0; i < n; ++i)
        a.peak = Math.max(a.peak, Math.abs(data[i]));
});
EM_JS(void, mm_audio_close, (), {
    if (Module.mmAudio) Module.mmAudio.ctx.close();
    Module.mmAudio = null;
});
// clang-format on
}  // namespace

std::unique_ptr<WebAudio> WebAudio::open(Audio& audio) {
    int rate = mm_audio_open();
    if (rate <= 0) {
        log_info("audio: this browser has no Web Audio; playing silently");
        return nullptr;
    }
    return std::unique_ptr<WebAudio>(new WebAudio(audio, rate));
}

WebAudio::~WebAudio() {
    audio_.set_device_driven(false);
    mm_audio_close();
}

void WebAudio::update() {
    // A suspended context plays nothing: the voices then advance with the game's clock.
    bool running = mm_audio_running() != 0;
    audio_.set_device_driven(running);
    if (!running) return;
    const int target = rate_ * 60 / 1000;
    int queued = mm_audio_queued();
    if (queued >= target) return;
    std::vector<float> buf(static_cast<size_t>(target - queued));
    mix_voices(audio_, buf.data(), static_cast<int>(buf.size()), rate_);
    mm_audio_push(buf.data(), static_cast<int>(buf.size()));
}

}  // namespace platform::web
