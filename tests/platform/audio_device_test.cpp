// Audio sources and voices; vibration and screen capture requests.
#include <gtest/gtest.h>

#include "platform/audio.h"
#include "platform/backend/headless/headless_backend.h"
#include "platform/device.h"
#include "tests/platform/probe.h"

using namespace platform;
using test::EngineTest;

TEST_F(EngineTest, SourcesPlayStopAndOverlapOneShots) {
    auto pop = AudioClip::from_samples("pop", 1000, std::vector<float>(100, 0.5f));  // 0.1 s
    auto music = AudioClip::from_samples("music", 1000, std::vector<float>(500, 0.1f));
    Audio& audio = Audio::of(engine);

    GameObject& o = GameObject::create("cell");
    AudioSource& fx = o.add_component<AudioSource>();
    fx.set_volume(1.7f);
    EXPECT_EQ(fx.volume(), 1.0f);
    fx.set_volume(0.4f);
    for (int i = 0; i < 5; ++i)
        fx.play_one_shot(pop, 0.5f);
    EXPECT_EQ(audio.voices().size(), 4u);  // at most four of one clip at once
    EXPECT_FLOAT_EQ(audio.volume_of(audio.voices()[0]), 0.2f);
    frames(7);  // 0.117 s: every pop has ended
    EXPECT_TRUE(audio.voices().empty());
    EXPECT_EQ(audio.play_count("pop"), 5);

    AudioSource& bgm = GameObject::create("music").add_component<AudioSource>();
    bgm.clip = music;
    bgm.loop = true;
    bgm.play();
    bgm.play();  // restarts rather than doubling
    EXPECT_EQ(audio.voices().size(), 1u);
    frames(120);  // 2 s: a looping clip keeps going
    EXPECT_TRUE(bgm.is_playing());
    EXPECT_LT(audio.voices()[0].position, 0.5);
    bgm.set_volume(0.0f);  // the mixer reads the volume live
    EXPECT_EQ(audio.volume_of(audio.voices()[0]), 0.0f);
    bgm.stop();
    EXPECT_FALSE(bgm.is_playing());

    // A source that goes silences what it plays, but for one-shots: a button's click plays
    // on at the volume it had when its scene is closed under it.
    AudioSource& dead = GameObject::create("gone").add_component<AudioSource>();
    dead.clip = music;
    dead.set_volume(0.3f);
    dead.play();
    dead.play_one_shot(pop);
    engine.destroy(dead.game_object());
    frames(1);
    ASSERT_EQ(audio.voices().size(), 1u);
    EXPECT_EQ(audio.voices()[0].clip, pop);
    EXPECT_FLOAT_EQ(audio.volume_of(audio.voices()[0]), 0.3f);
    frames(6);
    EXPECT_TRUE(audio.voices().empty());

    AudioSource& empty = GameObject::create("empty").add_component<AudioSource>();
    empty.play();
    EXPECT_FALSE(empty.is_playing());
    EXPECT_EQ(log.errors(), 0);
}

TEST_F(EngineTest, VibrationCancelsFirstAndCapturesAreTakenAtFrameEnd) {
    headless::install(engine);
    Device& d = engine.device();
    std::vector<std::string> calls;
    d.set_vibrator(
        [&](const Device::Vibration& v) {
            calls.push_back("on " + std::to_string(v.milliseconds));
        },
        [&] { calls.push_back("cancel"); });
    EXPECT_TRUE(d.vibrate(40));
    EXPECT_TRUE(d.vibrate(15, 128));
    EXPECT_FALSE(d.vibrate(0));
    EXPECT_FALSE(d.vibrate(20, 0));
    EXPECT_FALSE(d.vibrate(20, 300));
    EXPECT_EQ(calls, (std::vector<std::string>{"cancel", "on 40", "cancel", "on 15"}));
    ASSERT_EQ(d.vibrations().size(), 2u);
    EXPECT_EQ(d.vibrations()[0].amplitude, -1);
    // A long run keeps a bounded history of them, and the count of all.
    for (int i = 1; i <= 1000; ++i)
        d.vibrate(i);
    EXPECT_EQ(d.vibration_count(), 1002u);
    EXPECT_GE(d.vibrations().size(), Device::kKept);
    EXPECT_LE(d.vibrations().size(), 2 * Device::kKept);
    EXPECT_EQ(d.vibrations().back().milliseconds, 1000);

    EXPECT_TRUE(d.capture_screenshot("Screenshots/0.png", 5));
    EXPECT_FALSE(d.capture_screenshot("../outside.png", 5));
    EXPECT_FALSE(d.capture_screenshot("/etc/x.png", 1));
    EXPECT_FALSE(d.capture_screenshot("Screenshots/1.png", 0));
    frames(1);
    EXPECT_TRUE(log.contains("screen capture Screenshots/0.png: no renderer"));
    EXPECT_TRUE(d.take_captures().empty());  // taken by the backend at the frame's end
    ASSERT_EQ(d.captures().size(), 1u);
    EXPECT_EQ(d.captures()[0].supersize, 5);
}
