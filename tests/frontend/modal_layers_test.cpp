// The panels that cover play, on the real play scene: under each of them the joystick (by
// touch or by the arrow keys), SKIP and the HUD's keys take no press through the real input, the
// HUD is shaded as one, and the joystick draws nothing, even while a finger still holds it. On the
// menu the joystick is off too.
#include <functional>

#include "frontend/UI_Manager.h"
#include "tests/support/game_fixture.h"

namespace {

using platform::GameObject;
using platform::Vector2;

class ModalLayers : public test::GameFixture {
  protected:
    platform::Joystick& stick() { return *frontend::UI_Manager::instance->joystick; }
    Vector2 middle() {
        return {engine.display().width() * 0.5f, engine.display().height() * 0.35f};
    }
    // A tap at the centre of `name` as a finger makes it, whatever lies over it.
    void tap_on(const std::string& name) {
        GameObject* o = active(name);
        ASSERT_TRUE(o) << name;
        platform::Input::of(engine).tap(platform::screen_center(*o));
        frames(2);
    }
    // A swipe up across the middle of the screen, where the joystick takes touches.
    void swipe_up() {
        platform::Input& in = platform::Input::of(engine);
        Vector2 at = middle();
        in.pointer({platform::PointerEvent::Type::Down, 7, at});
        frames(1);
        in.pointer({platform::PointerEvent::Type::Move, 7, {at.x, at.y - 300}});
        frames(1);
        visible_during_swipe = stick().visible();
        in.pointer({platform::PointerEvent::Type::Up, 7, {at.x, at.y - 300}});
        frames(20);
    }
    bool stick_reached() { return platform::UiSystem::of(engine).hit(middle()) == &stick(); }
    // What a press could have done, to see that it did nothing.
    struct Seen {
        bool menu, hud, settings, win, loading;
        int swings, savelevel;
        std::optional<platform::Vector3> mower;
        int asks;  // for a video or an interstitial
        bool operator==(const Seen&) const = default;
    };
    Seen seen() {
        return {active("MainMenu") != nullptr,
                active("Hud") != nullptr,
                active("SettingsPanel") != nullptr,
                active("WinPanel") != nullptr,
                active("Loading") != nullptr,
                plays("swoosh"),
                store().get_int("savelevel", -1),
                mower_at(),
                log.count("RewardVideo") + log.count("InterstitialAd")};
    }

    bool visible_during_swipe = false;
};

constexpr const char* kHudKeys[] = {"HomeButton", "RestartButton", "SettingsButton", "SkipButton"};

struct Case {
    const char* panel;           // the covering panel's object
    std::function<void()> open;  // from a fresh store on the menu
    int keys;                    // of kHudKeys shown under it
};

}  // namespace

TEST_F(ModalLayers, UnderEveryCoveringPanelNothingBeneathTakesAPress) {
    const Case cases[] = {
        // SKIP is up five seconds after the build, so the level is won after that.
        {"WinPanel",
         [this] {
             click("PlayButton");
             seconds(5.2);
             push(test::Stick::Up);
             frames(2);
         },
         4},
        {"SettingsPanel",
         [this] {
             click("PlayButton");
             seconds(5.2);
             click("SettingsButton");
         },
         0},
        {"Loading",
         [this] {
             click("PlayButton");
             frames(3);
         },
         0},
        {"CoinStorePanel", [this] { click("CoinsButton"); }, 0},
        {"CutterShopPanel",
         [this] {
             click("ShopButton");
             seconds(1.5);
         },
         0},
        {"AllLevelsCompletePanel",
         [this] {
             store().set_int("savelevel", static_cast<int>(lp().lvls.size()));
             click("PlayButton");
             seconds(2.0);
             // Its big native ad may come up over it.
             if (pressable("AdBigNativeClose")) click("AdBigNativeClose");
         },
         3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.panel);
        // Each case from a fresh play scene on a fresh store.
        store().set_int("savelevel", 0);
        scenes::open_scene_with_ads(engine, *engine.scene_index(scenes::kGamePlay));
        frames(2);
        c.open();
        ASSERT_TRUE(active(c.panel));

        // The joystick is off: a swipe neither reaches it nor draws it nor moves the mower.
        EXPECT_FALSE(stick_reached());
        Seen before = seen();
        swipe_up();
        EXPECT_FALSE(visible_during_swipe);
        EXPECT_TRUE(seen() == before);
        // Nor do the arrow keys, held and let go under the panel.
        platform::Input::of(engine).press(platform::Key::Up);
        frames(5);
        platform::Input::of(engine).release(platform::Key::Up);
        frames(5);
        EXPECT_TRUE(seen() == before);

        // The HUD's keys and SKIP, where shown, are out of use and shaded alike.
        std::optional<platform::Color> look;
        int keys = 0;
        for (const char* key : kHudKeys) {
            GameObject* o = active(key);
            if (!o) continue;
            ++keys;
            SCOPED_TRACE(key);
            EXPECT_FALSE(pressable(key));
            platform::Color tint = o->get_component<platform::Button>()->tint();
            if (!look) look = tint;
            EXPECT_EQ(tint, *look);
            EXPECT_LT(platform::group_alpha(*o), 1.0f);
            before = seen();
            tap_on(key);
            EXPECT_TRUE(seen() == before);
        }
        EXPECT_EQ(keys, c.keys);
        EXPECT_TRUE(active(c.panel));
    }
}

TEST_F(ModalLayers, WithoutACoveringPanelTheSamePressesWork) {
    // On the menu the joystick is off as well.
    EXPECT_FALSE(stick_reached());
    click("PlayButton");
    seconds(5.2);
    EXPECT_TRUE(stick_reached());
    for (const char* key : kHudKeys) {
        SCOPED_TRACE(key);
        EXPECT_TRUE(pressable(key));
        EXPECT_EQ(platform::group_alpha(*active(key)), 1.0f);
    }
    // The first level's column: the swipe slides the mower up and wins it.
    swipe_up();
    EXPECT_TRUE(visible_during_swipe);
    EXPECT_TRUE(active("WinPanel"));
    click_when_ready("ContinueButton");
    seconds(1.5);
    tap_on("SettingsButton");
    EXPECT_TRUE(active("SettingsPanel"));
    click("SettingsCloseButton");
    tap_on("HomeButton");
    EXPECT_TRUE(active("MainMenu"));
    EXPECT_FALSE(stick_reached());
}

TEST_F(ModalLayers, AFingerStillOnTheJoystickWhenThePanelComesDrawsNoKnob) {
    click("PlayButton");
    seconds(2.0);
    // Held up: the mower slides up the first level's column and wins it under the finger.
    hold_stick({0, 1});
    ASSERT_TRUE(within(2.0, [&] { return active("WinPanel") != nullptr; }));
    EXPECT_FALSE(stick().visible());
    EXPECT_EQ(stick().value(), (Vector2{0, 0}));
    // Drawn in hierarchy order: the joystick lies under the win panel's dim.
    GameObject& canvas = *active("Canvas");
    auto order = [&](const char* name) {
        for (size_t i = 0; i < canvas.child_count(); ++i)
            if (canvas.child(i).name() == name) return static_cast<int>(i);
        return -1;
    };
    EXPECT_GE(order("Joystick"), 0);
    EXPECT_LT(order("Joystick"), order("WinPanel"));
    move_stick({1, 0});
    frames(2);
    EXPECT_FALSE(stick().visible());
    release_stick();
    frames(1);

    // Back in play on the next level, the joystick takes the next touch again.
    click_when_ready("ContinueButton");
    seconds(1.5);
    EXPECT_TRUE(stick_reached());
    hold_stick({0, -1});
    frames(1);
    EXPECT_TRUE(stick().visible());
    release_stick();
}
