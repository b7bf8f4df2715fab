// The game's own mix, rendered offline from its real sounds and scenes as a device would
// play it: a click over the music, and the pops of long slides through a win and a change
// of level.
#include <gtest/gtest.h>

#include "app/Autoplay.h"
#include "tests/support/game_fixture.h"
#include "tests/support/mix_recorder.h"

using test::GameFixture;
using test::MixRecorder;

TEST_F(GameFixture, TheMixNeverClipsAndAClickSitsClearlyAboveTheMusic) {
    MixRecorder& mix = MixRecorder::install(engine);
    frames(60);
    const size_t music_from = mix.size();
    frames(60);  // the menu's music alone
    const float music = mix.peak(music_from);
    ASSERT_GT(music, 0.05f) << "no music in the menu";
    const size_t click_from = mix.size();
    click("ShopButton");
    frames(6);
    // Peaks 6 dB or more above the music's, in the tenth of a second after the press.
    EXPECT_GT(mix.peak(click_from), 2 * music) << "music peak " << music;
    EXPECT_EQ(plays("click"), 1);
    click_when_ready("ShopBackButton");
    seconds(2);  // leaving the shop may bring an interstitial
    if (active("AdInterstitialClose")) click("AdInterstitialClose");

    // Level 150: long slides over many cells, then Continue and the swing to the next.
    store().set_int("savelevel", 149);
    const size_t play_from = mix.size();
    auto& autoplay =
        static_cast<app::Autoplay&>(engine.add_system(std::make_unique<app::Autoplay>(engine, 2)));
    ASSERT_TRUE(within(240, [&] { return autoplay.done(); }));
    ASSERT_FALSE(autoplay.failed()) << autoplay.failure();
    EXPECT_EQ(store().get_int("savelevel"), 151);
    EXPECT_GT(plays("pop"), 100);
    EXPECT_GE(plays("swoosh"), 1);
    EXPECT_GE(plays("win"), 1);
    size_t loud = 0;
    for (size_t i = play_from; i < mix.size(); ++i)
        loud += std::abs(mix.samples()[i]) > 0.9f + 1e-5f;
    EXPECT_EQ(loud, 0u) << "samples over the ceiling, peak " << mix.peak(play_from);
    EXPECT_GT(mix.peak(play_from), 0.5f);  // and it is not held down to a whisper
}
