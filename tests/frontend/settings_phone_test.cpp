// The settings on a phone and on the desktop: a phone has no QUIT (it quits by itself) and
// has the vibration switch in its place, which is stored and silences every cut's buzz; the
// desktop keeps QUIT.
#include <gtest/gtest.h>

#include "level/BubblePop.h"
#include "platform/application.h"
#include "tests/support/game_fixture.h"

namespace {

class SettingsOnAPhone : public test::GameFixture {
  protected:
    std::string caption(const char* name) {
        platform::GameObject* o = active(name);
        return o ? o->get_component<platform::Text>()->text : "<not shown>";
    }
    // Plays the first level (one slide up) to its win; the vibrations asked for meanwhile.
    size_t vibrations_of_the_first_level() {
        const uint64_t before = engine.device().vibration_count();
        click("PlayButton");
        seconds(3.0);
        push(test::Stick::Up);
        EXPECT_TRUE(within(5, [&] { return active("WinPanel") != nullptr; }));
        return engine.device().vibration_count() - before;
    }
};

TEST_F(SettingsOnAPhone, VibrationTakesQuitsPlaceAndItsChoiceIsKept) {
    engine.app().set_platform(platform::RuntimePlatform::Android);
    click("MenuSettingsButton");
    seconds(0.6);
    EXPECT_FALSE(active("QuitButton"));
    EXPECT_EQ(caption("VibrationButtonText"), "VIBRATE: ON");
    click("VibrationButton");
    EXPECT_EQ(caption("VibrationButtonText"), "VIBRATE: OFF");
    EXPECT_EQ(store().get_int(level::BubblePop::kVibrationKey, 1), 0);
    click("SettingsCloseButton");
    seconds(0.6);
    EXPECT_EQ(vibrations_of_the_first_level(), 0u);
}

TEST_F(SettingsOnAPhone, EveryCutBuzzesUntilSwitchedOff) {
    engine.app().set_platform(platform::RuntimePlatform::Android);
    EXPECT_GT(vibrations_of_the_first_level(), 0u);
}

TEST_F(SettingsOnAPhone, TheDesktopKeepsQuitAndHasNoVibration) {
    click("MenuSettingsButton");
    seconds(0.6);
    EXPECT_TRUE(active("QuitButton"));
    EXPECT_FALSE(active("VibrationButton"));
}

}  // namespace
