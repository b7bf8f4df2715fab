// The audio model: clips, sources and the voices they play. Sources set volume, looping
// and play or stop; the mixer of a backend reads the voices and their volumes each frame.
// Without a device, voices advance in real (unscaled) time and end with their clip.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/object.h"
#include "platform/system.h"

namespace platform {

class Engine;

struct AudioClip {
    std::string name;
    int sample_rate = 44100;
    std::vector<float> samples;  // mono, -1..1; may be empty when no device plays it
    float length = 0;            // seconds

    static std::shared_ptr<AudioClip> from_samples(std::string name, int rate,
                                                   std::vector<float> samples);
    // Reads a sound file (OGG Vorbis, WAV and the others decode_sound_file reads); nothing,
    // with the reason in `error`, when it cannot.
    static std::shared_ptr<AudioClip> load(const std::string& name,
                                           const std::filesystem::path& file, std::string& error);
};

class AudioSource : public Component {
  public:
    std::shared_ptr<AudioClip> clip;
    bool loop = false;
    bool play_on_start = false;
    bool play_on_enable = false;  // plays each time its object is shown (a panel's jingle)

    float volume() const { return volume_; }
    void set_volume(float v);  // clamped to 0..1

    // Plays `clip` from the start, replacing what this source was playing (silence when
    // there is no clip).
    void play();
    // Plays another clip over whatever is playing (many pops at once). It plays to its end
    // even when this source goes first (a click on a button that leaves the scene), at the
    // volume the source last had. At most four of one clip sound at once: a fifth started
    // while they play is left out (a fast slide's pops stay a rattle, not a roar).
    void play_one_shot(const std::shared_ptr<AudioClip>& c, float volume_scale = 1);
    void stop();
    bool is_playing() const;

    void start() override;
    void on_enable() override {
        if (play_on_enable) play();
    }
    void on_disable() override { stop(); }
    void on_rearm() override { stop(); }

  private:
    float volume_ = 1;
    uint64_t main_voice_ = 0;
};

class Audio : public System {
  public:
    struct Voice {
        uint64_t id;
        std::shared_ptr<AudioClip> clip;
        Ref<AudioSource> source;
        float volume_scale;
        bool loop;
        double position = 0;    // seconds into the clip
        bool one_shot = false;  // outlives its source
        float held_volume = 1;  // the source's volume when last seen
    };

    static Audio& of(Engine& engine);

    // Set by a backend whose device advances the voices itself.
    void set_device_driven(bool on) { device_driven_ = on; }
    // The voices playing now; each one's volume is its source's volume times its scale.
    const std::vector<Voice>& voices() const { return voices_; }
    std::vector<Voice>& voices() { return voices_; }
    float volume_of(const Voice& v) const;
    // How many times each clip was started, for tests and scripts.
    int play_count(const std::string& clip_name) const;
    // The mix's gain, below 1 while voices that sum past full scale are held down; it comes
    // back up over a tenth of a second (mix_voices keeps it).
    float mix_gain() const { return mix_gain_; }
    void set_mix_gain(float g) { mix_gain_ = g; }

    void render() override;  // advances voices by the frame's unscaled time

  private:
    friend class AudioSource;
    uint64_t add(AudioSource& s, std::shared_ptr<AudioClip> clip, float scale, bool loop,
                 bool one_shot = false);
    void remove(uint64_t id);
    bool playing(uint64_t id) const;

    std::vector<Voice> voices_;
    std::vector<std::pair<std::string, int>> counts_;
    uint64_t next_id_ = 1;
    bool device_driven_ = false;
    float mix_gain_ = 1;
};

}  // namespace platform
