// Sound files read into mono samples: OGG Vorbis (stb_vorbis) and WAV, AIFF, FLAC and the
// other non-Ogg files libsndfile reads (not in the browser, whose build has only the first).
// Channels are averaged; the file's own sample rate is kept (the mixer steps through it).
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace platform {

struct DecodedSound {
    int sample_rate = 44100;
    std::vector<float> samples;  // mono, -1..1
};

// Nothing, with the reason in `error`, for a file that is not a regular file of a bounded
// size, not a sound this build reads, or longer than a few minutes.
std::optional<DecodedSound> decode_sound_file(const std::filesystem::path& file,
                                              std::string& error);

}  // namespace platform
