// mowmaze-synth DIR: makes the game's sounds: pop, swoosh, click, win jingle and a calm
// music loop, as raw 32-bit float mono samples at 44.1 kHz (DIR/NAME.pcm). Deterministic.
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
void add_tone(Samples& out, double start, double freq, double length, double gain, double decay) {
    size_t from = static_cast<size_t>(start * kRate);
    size_t n = static_cast<size_t>(length * kRate);
    // A tone running past the buffer is cut off: the last arpeggio note in music starts at 7.75 s
    // and lasts 0.5 s in an 8 s buffer.
    for (size_t i = 0; i < n && from + i < out.size(); ++i) {
        double t = double(i) / kRate;
        // The 10 ms ramp starts the tone from zero, avoiding an audible click.
        double env = std::min(1.0, t / 0.01) * std::exp(-t * decay);
        double v = std::sin(2 * kPi * freq * t) + 0.25 * std::sin(4 * kPi * freq * t);
        // Adds rather than assigns, so overlapping tones mix.
        out[from + i] += static_cast<float>(v * env * gain);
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

Samples click() {
    Samples s = silence(0.04);
    // By the end of the 40 ms the decay has brought the tone below 1% (e^-4.8).
    add_tone(s, 0, 1800, 0.04, 0.35, 120);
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

// Eight seconds that loop seamlessly: soft chords (I V vi IV) and a gentle arpeggio.
Samples music() {
    const double bar = 2.0;
    Samples s = silence(4 * bar);
    const int chords[4][3] = {{-9, -5, -2}, {-2, 2, 5}, {0, 3, 7}, {-4, 0, 3}};  // C G Am F
    for (int c = 0; c < 4; ++c) {
        for (int k = 0; k < 3; ++k) {
            size_t from = static_cast<size_t>(c * bar * kRate);
            size_t n = static_cast<size_t>(bar * kRate);
            double f = note(chords[c][k] - 12);
            for (size_t i = 0; i < n; ++i) {
                double t = double(i) / kRate;
                // Fades over 0.3 s at both ends of the bar, so chord changes and the loop point
                // fall where the chord is silent.
                double env = std::min(1.0, t / 0.3) * std::min(1.0, (bar - t) / 0.3);
                s[from + i] +=
                    static_cast<float>(std::sin(2 * kPi * f * (c * bar + t)) * env * 0.07);
            }
        }
        // Eight notes 0.25 s apart cycle through the chord, an octave higher from step 4: the
        // first bar plays -9, -5, -2, -9, 7, 10, 3, 7.
        for (int step = 0; step < 8; ++step)
            add_tone(s, c * bar + step * bar / 8, note(chords[c][step % 3] + (step >= 4 ? 12 : 0)),
                     0.5, 0.06, 7);
    }
    return s;
}

// Samples go out in the machine's own byte order. A file that could not be opened also gives false
// here.
bool write(const std::filesystem::path& dir, const std::string& name, const Samples& s) {
    std::ofstream out(dir / (name + ".pcm"), std::ios::binary);
    out.write(reinterpret_cast<const char*>(s.data()),
              static_cast<std::streamsize>(s.size() * sizeof(float)));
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
    // The chain stops at the first failed write, so later sounds are not even computed.
    bool ok = write(dir, "pop", pop()) && write(dir, "swoosh", swoosh()) &&
              write(dir, "click", click()) && write(dir, "win", win()) &&
              write(dir, "music", music());
    if (!ok) {
        std::fprintf(stderr, "mowmaze-synth: cannot write to %s\n", dir.c_str());
        return 1;
    }
    return 0;
}
