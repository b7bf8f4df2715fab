// Audio sources and their voices.
#include "platform/audio.h"

#include <algorithm>
#include <cmath>

#include "platform/engine.h"
#include "platform/sound_file.h"

namespace platform {

std::shared_ptr<AudioClip> AudioClip::from_samples(std::string name, int rate,
                                                   std::vector<float> samples) {
    auto c = std::make_shared<AudioClip>();
    c->name = std::move(name);
    // A rate of zero or below becomes 44100, so the division below cannot be by zero: 22050
    // samples at 44100 make 0.5 seconds. The length is taken before the samples are moved away.
    c->sample_rate = rate > 0 ? rate : 44100;
    c->length = static_cast<float>(samples.size()) / static_cast<float>(c->sample_rate);
    c->samples = std::move(samples);
    return c;
}

std::shared_ptr<AudioClip> AudioClip::load(const std::string& name,
                                           const std::filesystem::path& file, std::string& error) {
    std::optional<DecodedSound> sound = decode_sound_file(file, error);
    if (!sound) return nullptr;
    return from_samples(name, sound->sample_rate, std::move(sound->samples));
}

void AudioSource::set_volume(float v) {
    volume_ = clamp01(v);
}

void AudioSource::play() {
    Audio& a = Audio::of(engine());
    if (main_voice_) a.remove(main_voice_);
    // Zero stands for no voice, since ids start at 1; a source without a clip is left in that
    // state.
    main_voice_ = 0;
    if (clip) main_voice_ = a.add(*this, clip, 1, loop);  // no clip: nothing to hear
}

void AudioSource::play_one_shot(const std::shared_ptr<AudioClip>& c, float volume_scale) {
    if (c) Audio::of(engine()).add(*this, c, volume_scale, false, true);
}

void AudioSource::stop() {
    if (main_voice_) Audio::of(engine()).remove(main_voice_);
    main_voice_ = 0;
}

bool AudioSource::is_playing() const {
    // A clip that ends does not reset the stored id, so the voice itself has to be looked up.
    return main_voice_ && Audio::of(engine()).playing(main_voice_);
}

void AudioSource::start() {
    if (play_on_start) play();
}

Audio& Audio::of(Engine& engine) {
    if (auto* a = engine.system<Audio>()) return *a;
    return static_cast<Audio&>(engine.add_system(std::make_unique<Audio>()));
}

uint64_t Audio::add(AudioSource& s, std::shared_ptr<AudioClip> clip, float scale, bool loop,
                    bool one_shot) {
    auto it = std::find_if(counts_.begin(), counts_.end(),
                           [&](const auto& e) { return e.first == clip->name; });
    if (it == counts_.end())
        counts_.emplace_back(clip->name, 1);
    else
        ++it->second;
    constexpr std::ptrdiff_t kMaxOneShotsPerClip = 4;
    // The limit counts one-shots of this same clip object from any source; a main voice playing it
    // is not counted. With four sounding, a fifth gets id 0 and no voice.
    if (one_shot && std::count_if(voices_.begin(), voices_.end(), [&](const Voice& v) {
                        return v.one_shot && v.clip == clip;
                    }) >= kMaxOneShotsPerClip)
        return 0;
    // The source's volume is stored at once, so a one-shot whose source goes before the next
    // render still has a level to play at.
    voices_.push_back({next_id_, std::move(clip), s, scale, loop, 0, one_shot, s.volume()});
    return next_id_++;
}

void Audio::remove(uint64_t id) {
    std::erase_if(voices_, [id](const Voice& v) { return v.id == id; });
}

bool Audio::playing(uint64_t id) const {
    return std::any_of(voices_.begin(), voices_.end(), [id](const Voice& v) { return v.id == id; });
}

float Audio::volume_of(const Voice& v) const {
    const AudioSource* s = v.source.get();
    if (s) return s->volume() * v.volume_scale;
    return v.one_shot ? v.held_volume * v.volume_scale : 0.0f;
}

int Audio::play_count(const std::string& clip_name) const {
    for (const auto& [name, n] : counts_)
        if (name == clip_name) return n;
    return 0;
}

void Audio::render() {
    // A voice whose source is gone falls silent with it, but for a one-shot, which plays on at
    // the volume the source had.
    std::erase_if(voices_, [](const Voice& v) { return !v.source && !v.one_shot; });
    // Done before the device check, because one-shots need the last volume whoever advances the
    // voices.
    for (Voice& v : voices_)
        if (const AudioSource* s = v.source.get()) v.held_volume = s->volume();
    // The device moves the positions itself; adding the frame's time here as well would count it
    // twice.
    if (device_driven_) return;
    double dt = engine().clock().unscaled_delta_time();
    for (Voice& v : voices_) {
        v.position += dt;
        // Wrapping keeps the overshoot: 1.25 seconds into a one-second loop becomes 0.25. A zero
        // length is left out, as fmod by zero gives NaN.
        if (v.loop && v.clip->length > 0)
            v.position = std::fmod(v.position, static_cast<double>(v.clip->length));
    }
    // An empty clip that does not loop goes on its first pass, since 0 >= 0.
    std::erase_if(voices_, [](const Voice& v) { return !v.loop && v.position >= v.clip->length; });
}

}  // namespace platform
