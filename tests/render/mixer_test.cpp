// The mixer's arithmetic, without an audio device.
#include <gtest/gtest.h>

#include "platform/audio.h"
#include "platform/voice_mix.h"
#include "tests/platform/probe.h"

using namespace platform;
using test::EngineTest;

TEST_F(EngineTest, MixerSumsVoicesAtTheirVolumesAndEndsOneShots) {
    Audio& audio = Audio::of(engine);
    audio.set_device_driven(true);
    auto steady = AudioClip::from_samples("steady", 100, std::vector<float>(100, 0.5f));  // 1 s
    auto blip = AudioClip::from_samples("blip", 100, std::vector<float>(10, 0.25f));      // 0.1 s
    AudioSource& music = GameObject::create("music").add_component<AudioSource>();
    music.clip = steady;
    music.loop = true;
    music.set_volume(0.5f);
    music.play();
    AudioSource& fx = GameObject::create("fx").add_component<AudioSource>();
    fx.play_one_shot(blip, 0.8f);  // fx volume 1 x scale 0.8

    std::vector<float> out(20);
    mix_voices(audio, out.data(), 20, 100);
    EXPECT_FLOAT_EQ(out[0], 0.5f * 0.5f + 0.25f * 0.8f);
    EXPECT_FLOAT_EQ(out[9], 0.45f);
    EXPECT_FLOAT_EQ(out[10], 0.25f);  // the blip has ended
    EXPECT_EQ(audio.voices().size(), 1u);
    EXPECT_NEAR(audio.voices()[0].position, 0.2, 1e-9);

    // The loop wraps; a clip at half the device rate is played along the line between its
    // samples, falling to silence after the last.
    std::vector<float> more(100);
    mix_voices(audio, more.data(), 100, 100);
    EXPECT_FLOAT_EQ(more[99], 0.25f);
    EXPECT_NEAR(audio.voices()[0].position, 0.2, 1e-9);
    music.stop();
    auto low = AudioClip::from_samples("low", 50, {0.1f, 0.2f});
    fx.play_one_shot(low);
    std::vector<float> slow(6);
    mix_voices(audio, slow.data(), 6, 100);
    for (auto [i, want] : {std::pair{0, 0.1f}, {1, 0.15f}, {2, 0.2f}, {3, 0.1f}, {4, 0.0f}})
        EXPECT_FLOAT_EQ(slow[i], want) << i;

    // Many loud pops at once are turned down to just under full scale, not cut flat, and
    // the mix comes back up once they are over.
    auto loud = AudioClip::from_samples("loud", 100, std::vector<float>(10, 0.9f));
    for (int i = 0; i < 3; ++i)
        fx.play_one_shot(loud);
    mix_voices(audio, slow.data(), 6, 100);
    for (float x : slow)
        EXPECT_LE(x, 0.9f);
    EXPECT_FLOAT_EQ(slow[0], 0.9f);
    EXPECT_LT(audio.mix_gain(), 0.5f);
    std::vector<float> after(100);
    mix_voices(audio, after.data(), 100, 100);  // a second later
    EXPECT_GT(audio.mix_gain(), 0.99f);
    // The volume is read as it is mixed: turning a source down silences what it plays now.
    fx.set_volume(0);
    mix_voices(audio, slow.data(), 2, 100);
    EXPECT_FLOAT_EQ(slow[0], 0.0f);
}
