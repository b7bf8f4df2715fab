// Decoding sound files: stb_vorbis for OGG Vorbis, libsndfile for the rest.
#include "platform/sound_file.h"

#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

#ifdef MOWMAZE_SNDFILE
#include <sndfile.h>
#endif

#include <algorithm>
#include <cstring>
#include <memory>

#include "platform/data_file.h"

namespace platform {
namespace {

// Turns a sound file into mono float samples and a sample rate. The file is read whole into
// memory, its first four bytes choose the decoder, and both decoders work alike: open the bytes,
// check channels and rate, then read blocks that add_frames mixes down until none are left. A
// failure at any step returns nothing and puts a message naming the file in `error`; on success
// `error` is left untouched.
constexpr size_t kMaxFileBytes = size_t(32) << 20;
// Compared with the mixed-down output, so it limits frames: a stereo file may last as long as a
// mono one.
constexpr size_t kMaxSamples = size_t(16) << 20;  // six minutes at 44.1 kHz
constexpr int kMaxChannels = 8;

bool rate_ok(int rate) {
    return rate >= 8000 && rate <= 192000;
}

// Frames of interleaved channels averaged into `out`, each sample held to -1..1.
void add_frames(const float* frames, size_t count, int channels, std::vector<float>& out) {
    // The average is clamped, not the inputs: stereo 1.5 and 0.1 give 0.8 unchanged, while 1.5 and
    // 1.1 average 1.3 and become 1. One sample is appended per frame, so callers can count frames
    // and output samples alike.
    for (size_t f = 0; f < count; ++f) {
        float sum = 0;
        for (int c = 0; c < channels; ++c)
            sum += frames[f * channels + c];
        out.push_back(std::clamp(sum / static_cast<float>(channels), -1.0f, 1.0f));
    }
}

std::optional<DecodedSound> decode_vorbis(const std::string& bytes, const std::string& where,
                                          std::string& error) {
    int code = 0;
    // The decoder reads straight from `bytes`, which must outlive it. The size fits an int because
    // the caller reads at most kMaxFileBytes, 32 MiB.
    std::unique_ptr<stb_vorbis, void (*)(stb_vorbis*)> v(
        stb_vorbis_open_memory(reinterpret_cast<const unsigned char*>(bytes.data()),
                               static_cast<int>(bytes.size()), &code, nullptr),
        stb_vorbis_close);
    if (!v) {
        error = "sound " + where + " is not a readable OGG Vorbis file (error " +
                std::to_string(code) + ")";
        return std::nullopt;
    }
    const stb_vorbis_info info = stb_vorbis_get_info(v.get());
    const int channels = info.channels;
    // Checked before the channel count sizes the block and divides in add_frames, where 0 would be
    // fatal. An unsigned rate too large for int turns negative in the cast and fails the lower
    // bound.
    if (channels < 1 || channels > kMaxChannels || !rate_ok(static_cast<int>(info.sample_rate))) {
        error = "sound " + where + " has " + std::to_string(channels) + " channels at " +
                std::to_string(info.sample_rate) + " Hz, which the game does not play";
        return std::nullopt;
    }
    DecodedSound out;
    out.sample_rate = static_cast<int>(info.sample_rate);
    std::vector<float> block(size_t(4096) * channels);
    for (;;) {
        // Takes the buffer size in floats but returns frames: with 2 channels, 8192 floats hold at
        // most 4096 frames.
        const int got = stb_vorbis_get_samples_float_interleaved(v.get(), channels, block.data(),
                                                                 static_cast<int>(block.size()));
        if (got <= 0) break;
        // Tested before appending, so the output never passes the limit: 4096 full blocks of 4096
        // frames fill it exactly, and one more frame is refused.
        if (out.samples.size() + size_t(got) > kMaxSamples) {
            error = "sound " + where + " is longer than the game plays";
            return std::nullopt;
        }
        add_frames(block.data(), size_t(got), channels, out.samples);
    }
    if (out.samples.empty()) {
        error = "sound " + where + " holds no samples";
        return std::nullopt;
    }
    return out;
}

#ifdef MOWMAZE_SNDFILE
// libsndfile reads from the bytes already in memory, so the file is opened only once.
struct Memory {
    const std::string* bytes;
    // The read position, kept within 0..size by the seek and read callbacks below.
    sf_count_t at = 0;
};

std::optional<DecodedSound> decode_sndfile(const std::string& bytes, const std::string& where,
                                           std::string& error) {
    SF_VIRTUAL_IO io{};
    io.get_filelen = [](void* m) -> sf_count_t {
        return static_cast<sf_count_t>(static_cast<Memory*>(m)->bytes->size());
    };
    io.seek = [](sf_count_t offset, int whence, void* p) -> sf_count_t {
        Memory& m = *static_cast<Memory*>(p);
        const sf_count_t size = static_cast<sf_count_t>(m.bytes->size());
        sf_count_t to = whence == SEEK_SET   ? offset
                        : whence == SEEK_CUR ? m.at + offset
                                             : size + offset;
        // A seek outside the data stops at its nearest end: in 100 bytes, 20 forward from 90 lands
        // on 100, and the position reached is returned.
        m.at = std::clamp<sf_count_t>(to, 0, size);
        return m.at;
    };
    io.read = [](void* dst, sf_count_t count, void* p) -> sf_count_t {
        Memory& m = *static_cast<Memory*>(p);
        // A read near the end is cut short: at 90 of 100 bytes, asking for 20 copies 10, and the
        // next read returns 0.
        const sf_count_t n =
            std::clamp<sf_count_t>(static_cast<sf_count_t>(m.bytes->size()) - m.at, 0, count);
        std::memcpy(dst, m.bytes->data() + m.at, static_cast<size_t>(n));
        m.at += n;
        return n;
    };
    io.write = [](const void*, sf_count_t, void*) -> sf_count_t { return 0; };
    io.tell = [](void* p) -> sf_count_t { return static_cast<Memory*>(p)->at; };
    // Declared before the handle, so it is destroyed after it: the callbacks use it through a
    // pointer for as long as the handle is open.
    Memory memory{&bytes};
    // Zeroed because libsndfile expects a format of 0 when opening for reading, unless the data is
    // raw.
    SF_INFO info{};
    std::unique_ptr<SNDFILE, int (*)(SNDFILE*)> f(sf_open_virtual(&io, SFM_READ, &info, &memory),
                                                  sf_close);
    if (!f) {
        // With no handle to ask, sf_strerror(nullptr) gives the reason the open failed.
        error =
            "sound " + where + " is not a sound file the game reads (" + sf_strerror(nullptr) + ")";
        return std::nullopt;
    }
    if (info.channels < 1 || info.channels > kMaxChannels || !rate_ok(info.samplerate)) {
        error = "sound " + where + " has " + std::to_string(info.channels) + " channels at " +
                std::to_string(info.samplerate) + " Hz, which the game does not play";
        return std::nullopt;
    }
    // Turns away a file whose stated length is too great before decoding any of it; the loop below
    // still counts what is really decoded.
    if (info.frames > static_cast<sf_count_t>(kMaxSamples)) {
        error = "sound " + where + " is longer than the game plays";
        return std::nullopt;
    }
    DecodedSound out;
    out.sample_rate = info.samplerate;
    std::vector<float> block(size_t(4096) * info.channels);
    for (;;) {
        // Unlike the stb_vorbis call, this one takes its count in frames, so 4096 fills the block
        // whatever the channel count.
        const sf_count_t got = sf_readf_float(f.get(), block.data(), static_cast<sf_count_t>(4096));
        if (got <= 0) break;
        if (out.samples.size() + size_t(got) > kMaxSamples) {
            error = "sound " + where + " is longer than the game plays";
            return std::nullopt;
        }
        add_frames(block.data(), size_t(got), info.channels, out.samples);
    }
    if (out.samples.empty()) {
        error = "sound " + where + " holds no samples";
        return std::nullopt;
    }
    return out;
}
#endif

}  // namespace

std::optional<DecodedSound> decode_sound_file(const std::filesystem::path& file,
                                              std::string& error) {
    const std::string where = file.string();
    // Only a regular file of a bounded size is read: a FIFO would hang, a device never end.
    std::string bytes, why;
    switch (read_data_file(file, kMaxFileBytes, bytes, why)) {
        case ReadOutcome::Read:
            break;
        case ReadOutcome::Missing:
            error = "sound " + where + " is not a regular file";
            return std::nullopt;
        case ReadOutcome::Refused:
            error = "sound " + where + " cannot be read: " + why;
            return std::nullopt;
    }
    if (bytes.empty()) {
        error = "sound " + where + " is empty";
        return std::nullopt;
    }
    // An Ogg file is stb_vorbis's alone (libsndfile's own Ogg reading leaks on a damaged one).
    if (bytes.compare(0, 4, "OggS") == 0) return decode_vorbis(bytes, where, error);
#ifdef MOWMAZE_SNDFILE
    // Whatever does not begin with "OggS" comes here, including files shorter than four bytes;
    // libsndfile works out the format from the content, not the file name.
    return decode_sndfile(bytes, where, error);
#else
    error = "sound " + where + " is not an OGG Vorbis file, the one kind this build reads";
    return std::nullopt;
#endif
}

}  // namespace platform
