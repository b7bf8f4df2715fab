// Sound files as the game reads them: the shipped OGG Vorbis clips, a WAV made elsewhere,
// and files that are not sounds at all.
#include <gtest/gtest.h>
#include <sndfile.h>
#include <sys/stat.h>

#include <fstream>

#include "platform/audio.h"
#include "platform/resources.h"
#include "tests/support/temp_dir.h"

using platform::AudioClip;

// The tests feed AudioClip::load a path and check what comes back: a clip whose samples, rate and
// length match the source, or no clip and an error text. The shipped clips are found through
// Resources by extension-less name, while the other inputs are built in a temporary folder.
TEST(SoundFiles, TheShippedClipsAreOggVorbisAndPlayAsLongAsTheyWereMade) {
    platform::Resources res;
    struct Want {
        const char* name;
        float seconds;
    };
    // Only the first entry spells out Want, since bare braces give the loop no type to deduce.
    for (Want w : {Want{"click", 0.05f},
                   {"pop", 0.12f},
                   {"swoosh", 0.45f},
                   {"win", 1.2f},
                   {"music", 8.0f}}) {
        SCOPED_TRACE(w.name);
        auto file = res.locate(std::string("sounds/") + w.name);
        ASSERT_TRUE(file);
        EXPECT_EQ(file->extension(), ".ogg");
        std::string error;
        auto clip = AudioClip::load(w.name, *file, error);
        ASSERT_TRUE(clip) << error;
        EXPECT_EQ(clip->sample_rate, 44100);
        // The tolerance is one sample period: click's 0.05 s is 2205 samples at 44100 Hz.
        EXPECT_NEAR(clip->length, w.seconds, 1.0f / 44100);
        float peak = 0;
        for (float x : clip->samples)
            peak = std::max(peak, std::abs(x));
        // The two peak bounds rule out a near-silent clip and one that reaches full scale.
        EXPECT_GT(peak, 0.1f);
        EXPECT_LT(peak, 1.0f);
    }
}

TEST(SoundFiles, AWavOfAnotherRateAndTwoChannelsPlaysAsOneAtItsOwnRate) {
    test::TempDir dir("mowmaze-sound");
    const std::string path = (dir.path() / "chime.wav").string();
    SF_INFO info{};
    info.samplerate = 22050;
    info.channels = 2;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* out = sf_open(path.c_str(), SFM_WRITE, &info);
    ASSERT_TRUE(out) << sf_strerror(nullptr);
    std::vector<float> frames;
    for (int i = 0; i < 2205; ++i)
        frames.insert(frames.end(), {0.5f, -0.1f});  // left and right
    // The count is in frames, not floats: 2205 frames take 4410 interleaved values and last 0.1 s
    // at 22050 Hz.
    sf_writef_float(out, frames.data(), 2205);
    // Closing completes the file on disk, so it must come before the load.
    sf_close(out);

    std::string error;
    auto clip = AudioClip::load("chime", path, error);
    ASSERT_TRUE(clip) << error;
    EXPECT_EQ(clip->sample_rate, 22050);
    ASSERT_EQ(clip->samples.size(), 2205u);
    // The channels are averaged: (0.5 - 0.1) / 2 = 0.2, with slack for 16-bit rounding.
    EXPECT_NEAR(clip->samples[100], 0.2f, 1e-3f);
    EXPECT_NEAR(clip->length, 0.1f, 1e-4f);
}

TEST(SoundFiles, WhatIsNotASoundIsRefusedWithItsReasonAndNothingHangs) {
    test::TempDir dir("mowmaze-sound");
    const auto& d = dir.path();
    std::ifstream shipped(*platform::Resources().locate("sounds/click"), std::ios::binary);
    std::string ogg((std::istreambuf_iterator<char>(shipped)), {});
    // Makes sure the 200-byte cut below really drops data.
    ASSERT_GT(ogg.size(), 400u);
    auto write = [&](const char* name, const std::string& bytes) {
        std::ofstream(d / name, std::ios::binary) << bytes;
    };
    write("empty.ogg", "");
    write("text.wav", "this is not a sound file at all, only words");
    write("cut.ogg", ogg.substr(0, 200));  // the headers cut short
    // The explicit length 16 keeps the zero bytes, at which a plain C string would end.
    write("header.wav", std::string("RIFF\x24\0\0\0WAVEfmt ", 16));
    std::filesystem::create_directory(d / "folder.ogg");
    // Opening a FIFO to read blocks until a writer comes, and none does here, so the load must
    // refuse it by file type first.
    ASSERT_EQ(mkfifo((d / "pipe.ogg").c_str(), 0600), 0);
    struct Case {
        const char* file;
        const char* says;
    };
    for (Case c : {Case{"empty.ogg", "is empty"},
                   {"text.wav", "not a sound file the game reads"},
                   {"cut.ogg", "not a readable OGG Vorbis file"},
                   {"header.wav", "not a sound file the game reads"},
                   {"folder.ogg", "not a regular file"},
                   {"pipe.ogg", "not a regular file"},
                   {"missing.ogg", "not a regular file"}}) {
        SCOPED_TRACE(c.file);
        std::string error;
        EXPECT_FALSE(AudioClip::load("x", d / c.file, error));
        // The message must name the full path as well as the reason.
        EXPECT_NE(error.find((d / c.file).string()), std::string::npos) << error;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
}
