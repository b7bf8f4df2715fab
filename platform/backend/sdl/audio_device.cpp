// The SDL audio device opened, queued from the software mix, and closed.
#include "platform/backend/sdl/audio_device.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "platform/log.h"
#include "platform/voice_mix.h"

namespace platform::sdl {

namespace {
// Whether any sound system is there to open. Without one, ALSA would print a screenful of
// errors on the way to the same answer.
bool sound_system_present() {
    if (std::getenv("SDL_AUDIODRIVER") || std::getenv("PULSE_SERVER")) return true;
    std::error_code ec;
    if (std::filesystem::exists("/dev/snd", ec)) return true;
    if (const char* run = std::getenv("XDG_RUNTIME_DIR"))
        for (const char* sock : {"pulse/native", "pipewire-0"})
            if (std::filesystem::exists(std::filesystem::path(run) / sock, ec)) return true;
    return false;
}
}  // namespace

std::unique_ptr<AudioDevice> AudioDevice::open(Audio& audio) {
    if (!sound_system_present()) {
        log_info("audio: no sound device found; playing silently");
        return nullptr;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log_info(std::string("audio: no device (") + SDL_GetError() + "); playing silently");
        return nullptr;
    }
    SDL_AudioSpec want{}, have{};
    want.freq = 44100;
    want.format = AUDIO_F32SYS;
    want.channels = 1;
    want.samples = 512;
    SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (id == 0) {
        log_info(std::string("audio: no device (") + SDL_GetError() + "); playing silently");
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    audio.set_device_driven(true);
    SDL_PauseAudioDevice(id, 0);
    return std::unique_ptr<AudioDevice>(new AudioDevice(audio, id, have.freq));
}

AudioDevice::~AudioDevice() {
    SDL_CloseAudioDevice(id_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    audio_.set_device_driven(false);
}

void AudioDevice::set_paused(bool paused) {
    SDL_PauseAudioDevice(id_, paused ? 1 : 0);
}

bool AudioDevice::paused() const {
    return SDL_GetAudioDeviceStatus(id_) == SDL_AUDIO_PAUSED;
}

void AudioDevice::update() {
    // Keep about 60 ms queued: enough to ride out a slow frame, short enough to feel instant.
    const int target = rate_ * 60 / 1000;
    int queued = static_cast<int>(SDL_GetQueuedAudioSize(id_) / sizeof(float));
    if (queued >= target) return;
    std::vector<float> buf(static_cast<size_t>(target - queued));
    mix_voices(audio_, buf.data(), static_cast<int>(buf.size()), rate_);
    SDL_QueueAudio(id_, buf.data(), static_cast<Uint32>(buf.size() * sizeof(float)));
}

}  // namespace platform::sdl
