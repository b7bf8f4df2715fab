// mowmaze-synth DIR: makes the game's sounds: pop, swoosh, click, coin, win jingle and a calm
// music loop, as OGG Vorbis files, mono at 44.1 kHz (DIR/NAME.ogg). The same files every
// run (a fixed stream serial). The game reads the committed files; `make sounds` runs this.
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Computes five short sounds sample by sample and stores each as a headerless file of floats. Each
// sound function starts from a silent buffer, fills it by a formula or by mixing tones into it,
// and returns it for writing. No state is shared between sounds, so changing one leaves the others
// as they were.
constexpr int kRate = 44100;
constexpr double kPi = 3.14159265358979323846;

using Samples = std::vector<float>;

Samples silence(double seconds) {
    return Samples(static_cast<size_t>(seconds * kRate), 0.0f);
}

// A small deterministic noise source.
struct Noise {
    // The fixed start value gives the same noise on each run, and each sound makes its own
    // generator.
    uint32_t s = 12345;
    float next() {
        s = s * 1664525u + 1013904223u;
        // The upper 24 bits divided by 2^23 span 0 to just under 2, so the result lies in [-1, 1).
        return static_cast<float>((s >> 8) / 8388608.0 - 1.0);
    }
};

// Equal temperament: 12 gives 880 Hz, -12 gives 220 Hz and 3 gives about 523 Hz.
double note(int semitones_from_a4) {
    return 440.0 * std::pow(2.0, semitones_from_a4 / 12.0);
}

// A soft bell-like tone: sine plus a quiet octave, with an attack and exponential decay.
// With `wrap`, what runs past the end goes on at the start (a loop).
void add_tone(Samples& out, double start, double freq, double length, double gain, double decay,
              bool wrap = false) {
    size_t from = static_cast<size_t>(start * kRate);
    size_t n = static_cast<size_t>(length * kRate);
    for (size_t i = 0; i < n; ++i) {
        size_t at = from + i;
        if (at >= out.size()) {
            if (!wrap) break;
            at %= out.size();
        }
        double t = double(i) / kRate;
        double env = std::min(1.0, t / 0.01) * std::exp(-t * decay);
        double v = std::sin(2 * kPi * freq * t) + 0.25 * std::sin(4 * kPi * freq * t);
        out[at] += static_cast<float>(v * env * gain);
    }
}

Samples pop() {
    Samples s = silence(0.12);
    Noise noise;
    double phase = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        double t = double(i) / kRate;
        double f = 300 + 900 * std::exp(-t * 40);  // a quick downward blip
        // Phase is accumulated because the frequency changes with each sample, falling from 1200
        // Hz towards 300 Hz; multiplying the current frequency by t would bend the pitch wrongly.
        phase += 2 * kPi * f / kRate;
        double env = std::exp(-t * 38);
        s[i] = static_cast<float>((std::sin(phase) * 0.8 + noise.next() * 0.08) * env * 0.6);
    }
    return s;
}

Samples swoosh() {
    Samples s = silence(0.45);
    Noise noise;
    double low = 0, band = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        // Here t is the fraction of the sound played, not seconds, so the cutoff goes from 0.02 up
        // to 0.27 midway and back.
        double t = double(i) / s.size();
        double cutoff = 0.02 + 0.25 * std::sin(kPi * t);  // the filter opens and closes
        double x = noise.next();
        // The order matters: low takes the previous band value, then band uses the new low.
        low += cutoff * band;
        band += cutoff * (x - low - 0.5 * band);
        s[i] = static_cast<float>(band * std::sin(kPi * t) * 0.5);
    }
    return s;
}

// A crisp tick: a bright tone with a higher partial over a few milliseconds of noise, loud
// enough to sit well above the music.
Samples click() {
    Samples s = silence(0.05);
    add_tone(s, 0, 1800, 0.05, 0.55, 90);
    add_tone(s, 0, 3100, 0.03, 0.2, 160);
    Noise noise;
    for (size_t i = 0; i < s.size(); ++i) {
        double t = double(i) / kRate;
        s[i] += static_cast<float>(noise.next() * 0.3 * std::exp(-t * 900));
    }
    return s;
}

// A coin landing on the balance: two bright bell notes a fifth apart, quick and light.
Samples coin() {
    Samples s = silence(0.25);
    add_tone(s, 0, note(26), 0.2, 0.5, 22);      // B5
    add_tone(s, 0.045, note(31), 0.2, 0.5, 18);  // E6
    return s;
}

Samples win() {
    Samples s = silence(1.2);
    const int melody[] = {3, 7, 10, 15};  // C5 E5 G5 C6
    for (int i = 0; i < 4; ++i)
        add_tone(s, i * 0.11, note(melody[i]), 0.8, 0.32, 5);
    // Enters one 0.11 s step after the last melody note and ends at 1.14 s, inside the buffer.
    add_tone(s, 0.44, note(15 + 4), 0.7, 0.18, 4);
    return s;
}

// Eight seconds that loop seamlessly: soft chords (I V vi IV) and a gentle arpeggio. Each
// chord fades into the next over 0.8 s (equal power, so the pad never dips), and what runs
// past the end of the loop goes on at its start.
Samples music() {
    const double bar = 2.0, fade = 0.8;
    Samples s = silence(4 * bar);
    const int chords[4][3] = {{-9, -5, -2}, {-2, 2, 5}, {0, 3, 7}, {-4, 0, 3}};  // C G Am F
    const size_t total = s.size();
    for (int c = 0; c < 4; ++c) {
        const double start = c * bar - fade / 2, length = bar + fade;
        const size_t from = static_cast<size_t>((start + 4 * bar) * kRate) % total;
        const size_t n = static_cast<size_t>(length * kRate);
        for (int k = 0; k < 3; ++k) {
            double f = note(chords[c][k] - 12);
            for (size_t i = 0; i < n; ++i) {
                double t = double(i) / kRate;
                double in = std::min(1.0, t / fade), out = std::min(1.0, (length - t) / fade);
                double env = std::sin(kPi / 2 * in) * std::sin(kPi / 2 * out);
                s[(from + i) % total] += static_cast<float>(std::sin(2 * kPi * f * t) * env * 0.07);
            }
        }
        for (int step = 0; step < 8; ++step)
            add_tone(s, c * bar + step * bar / 8, note(chords[c][step % 3] + (step >= 4 ? 12 : 0)),
                     0.5, 0.06, 7, true);
    }
    return s;
}

// Scales the clip so that its loudest sample sits at `peak_db` dBFS: the levels of the
// sounds against each other are set here, not by how each was made.
Samples at_peak(Samples s, double peak_db) {
    float peak = 0;
    for (float x : s)
        peak = std::max(peak, std::abs(x));
    const float gain = peak > 0 ? static_cast<float>(std::pow(10.0, peak_db / 20) / peak) : 0;
    for (float& x : s)
        x *= gain;
    return s;
}

// One OGG Vorbis file of mono samples, at a high quality (the clips are small).
bool write(const std::filesystem::path& dir, const std::string& name, const Samples& s) {
    std::ofstream out(dir / (name + ".ogg"), std::ios::binary);
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, 1, kRate, 0.6f) != 0) return false;
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_comment_add_tag(&comment, "TITLE", name.c_str());
    vorbis_dsp_state dsp;
    vorbis_block block;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, 0x4d6f774d);  // fixed: the same bytes every run
    ogg_packet header, header_comment, header_code;
    vorbis_analysis_headerout(&dsp, &comment, &header, &header_comment, &header_code);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &header_comment);
    ogg_stream_packetin(&stream, &header_code);
    ogg_page page;
    auto put = [&](const ogg_page& p) {
        out.write(reinterpret_cast<const char*>(p.header), p.header_len);
        out.write(reinterpret_cast<const char*>(p.body), p.body_len);
    };
    while (ogg_stream_flush(&stream, &page))
        put(page);
    // The samples in blocks, then the end of the stream, each drained as the encoder goes.
    constexpr size_t kBlock = 1024;
    for (size_t at = 0;; at += kBlock) {
        const size_t n = at < s.size() ? std::min(kBlock, s.size() - at) : 0;
        if (n > 0) {
            float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(n));
            std::copy(s.begin() + static_cast<std::ptrdiff_t>(at),
                      s.begin() + static_cast<std::ptrdiff_t>(at + n), buffer[0]);
        }
        vorbis_analysis_wrote(&dsp, static_cast<int>(n));
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page))
                    put(page);
            }
        }
        if (n == 0) break;
    }
    while (ogg_stream_flush(&stream, &page))
        put(page);
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: mowmaze-synth DIR\n", stderr);
        return 2;
    }
    std::filesystem::path dir = argv[1];
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    // The music lies low, a click clearly above it; the pops leave room for many at once.
    bool ok =
        write(dir, "pop", at_peak(pop(), -7)) && write(dir, "swoosh", at_peak(swoosh(), -6)) &&
        write(dir, "click", at_peak(click(), -2.5)) && write(dir, "coin", at_peak(coin(), -6)) &&
        write(dir, "win", at_peak(win(), -4)) && write(dir, "music", at_peak(music(), -12));
    if (!ok) {
        std::fprintf(stderr, "mowmaze-synth: cannot write to %s\n", dir.c_str());
        return 1;
    }
    return 0;
}
