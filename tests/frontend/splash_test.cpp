// The game from its first scene on a real store: the start-up scene hands over to the
// splash once the player is logged in, and the splash loads the play scene behind the
// privacy consent. The consent is answered
// through the real pointer dispatch and read back from the store and the scene.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "frontend/SplashLoading.h"
#include "platform/backend/headless/headless_backend.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/ui.h"
#include "scenes/scene_list.h"
#include "sdk/VeskSDKInterface.h"
#include "sim/DesktopLogin.h"
#include "tests/support/game_fixture.h"
#include "tests/support/mix_recorder.h"
#include "tests/support/run_command.h"
#include "tests/support/temp_dir.h"

namespace {

class SplashGame : public ::testing::Test {
  protected:
    SplashGame() { launch(); }

    // A launch as the player's: a new engine on the same data folder, at scene 0, run until
    // the start-up scene has handed over to the splash.
    void launch() {
        engine_.reset();  // the store is committed as it closes
        sdk::VeskSDKInterface::StartRun(sdk::SdkKind::Editor);
        engine_ = std::make_unique<platform::Engine>(test::game_config(dir_.path()));
        platform::headless::install(*engine_);
        scenes::register_all(*engine_, {sim::add_desktop_login, {}});
        engine_->open_scene_now(0);
        for (int i = 0; i < 120 && scene() != "Splash"; ++i)
            frames(1);
        EXPECT_EQ(scene(), "Splash");
    }
    platform::Engine& engine() { return *engine_; }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            engine_->step(1.0f / 60);
    }
    bool shown(const char* name) { return engine_->find(name) != nullptr; }
    const std::string& scene() { return engine_->active_scene().name; }
    frontend::SplashLoading* splash() {
        return engine_->find_object_of_type<frontend::SplashLoading>();
    }
    // Runs frames until the consent panel shows (at most `limit`); the frames it took.
    int until_panel(int limit = 120) {
        for (int i = 1; i <= limit; ++i) {
            frames(1);
            if (shown("PrivacyPanel")) return i;
        }
        return -1;
    }
    void tap(const char* name) {
        platform::GameObject* o = engine_->find(name);
        ASSERT_TRUE(o) << name << " is not shown";
        platform::Vector2 at = platform::screen_center(*o);
        ASSERT_TRUE(engine_->display().contains(at)) << name << " is off the screen";
        ASSERT_EQ(platform::UiSystem::of(*engine_).hit(at), o->get_component<platform::Button>())
            << name << " is covered";
        platform::Input::of(*engine_).tap(at);
        frames(1);
    }

    platform::LogCapture log;
    test::TempDir dir_{"mowmaze-splash"};
    std::unique_ptr<platform::Engine> engine_;
};

TEST_F(SplashGame, FirstLaunchShowsTheConsentOnceTheLoadHoldsAndWaits) {
    EXPECT_FALSE(shown("PrivacyPanel"));
    EXPECT_TRUE(shown("Logo"));
    int waited = until_panel();
    // 0.5 s before the load starts, a frame for it to reach 0.9, one more to be seen.
    EXPECT_GE(waited, 29);
    EXPECT_LE(waited, 34);
    ASSERT_TRUE(splash());
    ASSERT_TRUE(splash()->sceneLoader);
    EXPECT_FLOAT_EQ(splash()->sceneLoader->progress(), 0.9f);
    EXPECT_TRUE(splash()->ppShown);

    log.clear();
    frames(600);  // ten seconds unanswered: the splash stays, the panel stays
    EXPECT_EQ(scene(), "Splash");
    EXPECT_TRUE(shown("PrivacyPanel"));
    ASSERT_TRUE(splash() && splash()->sceneLoader);
    EXPECT_FALSE(splash()->sceneLoader->is_done());
    EXPECT_EQ(log.count("scene loading!"), 600);
    EXPECT_EQ(log.count("activating pp"), 0);  // shown once per launch
    EXPECT_FALSE(engine().store().has_key("PPAccepted"));
}

struct Answer {
    const char* button;
    const char* logged;
    bool stored;  // "PPAccepted" is 1 afterwards
};

class SplashAnswer : public SplashGame, public ::testing::WithParamInterface<Answer> {};

TEST_P(SplashAnswer, EitherButtonLetsTheGameInOnlyAcceptIsRemembered) {
    const Answer& a = GetParam();
    ASSERT_GT(until_panel(200), 0);
    frames(30);
    EXPECT_EQ(scene(), "Splash");  // held until the player answers
    tap(a.button);
    EXPECT_TRUE(log.contains(a.logged));
    EXPECT_EQ(engine().store().get_int("PPAccepted", 0), a.stored ? 1 : 0);
    EXPECT_EQ(engine().store().has_key("PPAccepted"), a.stored);
    EXPECT_EQ(scene(), "GamePlay");  // replaced at the end of the frame of the answer
    frames(2);
    EXPECT_TRUE(shown("MainMenu"));
    EXPECT_TRUE(shown("PlayButton"));

    // The next launch asks again unless the policy was accepted.
    launch();
    log.clear();
    bool panel = false;
    for (int i = 0; i < 120 && scene() != "GamePlay"; ++i) {
        frames(1);
        panel = panel || shown("PrivacyPanel");
    }
    EXPECT_EQ(panel, !a.stored);
    EXPECT_EQ(scene() == "GamePlay", a.stored);
    EXPECT_EQ(log.contains("no pp"), a.stored);
    EXPECT_EQ(log.contains("activating pp"), !a.stored);
}

INSTANTIATE_TEST_SUITE_P(Buttons, SplashAnswer,
                         ::testing::Values(Answer{"AcceptButton", "accepted", true},
                                           Answer{"CloseButton", "closed", false}),
                         [](const auto& info) { return std::string(info.param.button); });

TEST_F(SplashGame, StoredConsentSkipsThePanelAndPlayOpensAtOnce) {
    engine().store().set_int("PPAccepted", 1);
    int frames_to_play = 0;
    for (; frames_to_play < 120 && scene() != "GamePlay"; ++frames_to_play) {
        frames(1);
        EXPECT_FALSE(shown("PrivacyPanel"));
    }
    EXPECT_EQ(scene(), "GamePlay");
    EXPECT_LE(frames_to_play, 34);  // the half second, then the first frame that checks
    EXPECT_TRUE(log.contains("no pp"));
    EXPECT_FALSE(log.contains("activating pp"));
}

TEST_F(SplashGame, TheConsentPanelCoversTheSplashAndPressingElsewhereDoesNothing) {
    ASSERT_GT(until_panel(), 0);
    // A tap on the shade above the card reaches no control and lets nothing in.
    platform::Input::of(engine()).tap({engine().display().width() * 0.5f, 4});
    frames(5);
    EXPECT_EQ(scene(), "Splash");
    EXPECT_TRUE(shown("PrivacyPanel"));
    EXPECT_FALSE(engine().store().has_key("PPAccepted"));
}

}  // namespace

namespace {

// The real binary from its first scene, as a script run without --scene starts.
TEST(SplashRun, AScriptFromTheFirstSceneAnswersTheConsent) {
    test::TempDir dir("mowmaze-splash-run");
    test::CommandResult r = test::run_command(
        std::string(MOWMAZE_BINARY) + " --headless --seed 1 --data-dir " + dir.str() +
        " --script " MOWMAZE_SOURCE_DIR "/tests/scripts/consent_from_start.script");
    EXPECT_EQ(r.code, 0) << r.output;
    EXPECT_NE(r.output.find("0 failed"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("activating pp"), std::string::npos) << r.output;
}

}  // namespace

TEST_F(SplashGame, AcceptsClickIsHeardToItsEndThoughTheSceneClosesUnderIt) {
    engine().store().set_float("Music", 0);  // the music turned off: nothing but the click
    engine().store().set_int("SoundMusicCheck", 1);
    launch();
    test::MixRecorder& mix = test::MixRecorder::install(engine());
    ASSERT_GT(until_panel(200), 0);
    frames(30);
    const size_t from = mix.size();
    tap("AcceptButton");
    EXPECT_EQ(scene(), "GamePlay");
    frames(6);
    // The frame of the press plays its first 17 ms; the rest comes after the switch.
    const size_t frame = test::MixRecorder::kRate / 60;
    EXPECT_GT(mix.peak(from, from + frame), 0.5f);
    EXPECT_GT(mix.peak(from + frame, from + 3 * frame), 0.05f);
}

// From the start-up scene to the splash the logo stays where it was, on a phone of the usual
// shape and on a tall one, and the age card is up long enough to read, across the two.
TEST(StartUpToSplash, TheLogoKeepsItsPlaceAndTheAgeCardStaysThreeSeconds) {
    for (auto [w, h] : {std::pair{540, 960}, std::pair{1080, 2340}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        test::TempDir dir("mowmaze-startup");
        sdk::VeskSDKInterface::StartRun(sdk::SdkKind::Editor);
        platform::Engine engine(test::game_config(dir.path()));
        platform::headless::install(engine);
        engine.display().set_size(w, h);
        scenes::register_all(engine, {sim::add_desktop_login, {}});
        engine.open_scene_now(0);
        std::optional<platform::Rect> before;
        int frames = 0;
        for (; frames < 120 && engine.active_scene().name != "Splash"; ++frames) {
            if (platform::GameObject* logo = engine.find("StartUpLogo"))
                before = platform::screen_rect(*logo);
            engine.step(1.0f / 60);
        }
        ASSERT_EQ(engine.active_scene().name, "Splash");
        ASSERT_TRUE(before);
        engine.step(1.0f / 60);
        platform::GameObject* logo = engine.find("Logo");
        ASSERT_TRUE(logo);
        const platform::Rect after = platform::screen_rect(*logo);
        for (auto [a, b] : {std::pair{before->min, after.min}, std::pair{before->max, after.max}}) {
            EXPECT_NEAR(a.x, b.x, 1);
            EXPECT_NEAR(a.y, b.y, 1);
        }
        // Shown from the first frame, for three seconds in all.
        int shown = 0;
        for (int i = 0; i < 60 * 5; ++i, engine.step(1.0f / 60))
            shown += engine.find("AgeTips") != nullptr;
        EXPECT_NEAR((shown + frames + 1) / 60.0, 3.0, 0.2);
    }
}
