// The menu, HUD, settings and coin store of the real play scene on a real store, driven
// through their buttons and sliders: the stored volumes and what is heard, coins, settings
// from the menu and during play, Escape, the all-levels-complete reset, the page links,
// bad stored values, and quitting.
#include <gtest/gtest.h>

#include <fstream>

#include "frontend/UI_Manager.h"
#include "level/movePlayer.h"
#include "platform/audio.h"
#include "tests/support/game_fixture.h"
#include "tests/support/run_command.h"

using frontend::UI_Manager;
using platform::Key;

namespace {

// The play scene on a store in a temporary folder; restart() starts the game again on the
// same folder, as a player closing and opening it would.
class HudGame : public ::testing::Test {
  public:
    // dir_ is built from temp_, which works because temp_ is declared before it and members are
    // built in the order of their declarations.
    HudGame() : dir_(temp_.path()) {}
    // The engine goes first, while the temporary folder and the log capture still exist, so the
    // store has its folder to write to as it closes.
    ~HudGame() override { engine_.reset(); }

    // The scenes are registered before scene_index() looks one up by name. The two frames at the
    // end let the scene come up before a test reads its objects or taps a button.
    void start() {
        engine_ = std::make_unique<platform::Engine>(test::game_config(dir_));
        platform::headless::install(*engine_);
        scenes::register_all(*engine_);
        scenes::open_scene_with_ads(*engine_, *engine_->scene_index(scenes::kGamePlay));
        frames(2);
    }
    // The reset has to come before start(): the assignment there builds the new engine before it
    // destroys the old one, so two engines would have the same store open at once.
    void restart() {
        engine_.reset();  // the store is committed as it closes
        start();
    }
    // Writes to the store before the game first starts.
    template <class F>
    void before_start(F write) {
        // A failed ASSERT leaves this function but not the calling test, which goes on with the
        // failure recorded. s is local, so it is gone by the time start() opens the same folder.
        std::string error;
        auto s = platform::Store::open(dir_, error);
        ASSERT_TRUE(s) << error;
        write(*s);
        ASSERT_TRUE(s->commit());
    }

    platform::Engine& engine() { return *engine_; }
    platform::Store& store() { return engine_->store(); }
    UI_Manager& ui() { return *UI_Manager::instance; }
    level::LevelPaths& lp() { return *level::LevelPaths::instance; }
    // Relies on find() giving null for a hidden object, which is how the tests tell a closed panel
    // from an open one.
    bool shown(const std::string& name) { return engine_->find(name) != nullptr; }

    void frames(int n) {
        for (int i = 0; i < n; ++i)
            engine_->step(1.0f / 60);
    }
    // Cuts the time to whole frames of 1/60 s: seconds(0.5) steps 30 frames and seconds(2.0) steps
    // 120. These are unscaled seconds, so while play is paused the frames run but game time stands
    // still.
    void seconds(double s) {
        for (int i = 0; i < static_cast<int>(s * 60); ++i)
            engine_->step(1.0f / 60);
    }
    // A tap where a finger would put it; fails when something else takes it.
    void tap(const std::string& name, float across = 0.5f) {
        // `across` is the share of the object's width counted from its left edge, so 0.25 on a
        // slider's object aims at a quarter of its range. The height is the middle of the object.
        platform::GameObject* o = engine_->find(name);
        ASSERT_TRUE(o) << name << " is not shown";
        platform::Rect r = platform::ui_rect(*o);
        float scale = o->get_component_in_parent<platform::Canvas>()->scale();
        // The rectangle is in canvas units with y going up, the tap in pixels with y going down,
        // so both axes are scaled and y is taken from the height. With a scale of 2 and a height
        // of 960, a centre at y 100 is tapped at 960 - 200 = 760.
        platform::Vector2 at{(r.min.x + r.size().x * across) * scale,
                             engine_->display().height() - r.center().y * scale};
        ASSERT_TRUE(engine_->display().contains(at)) << name << " is off the screen";
        auto* target = o->get_component<platform::PointerTarget>();
        const platform::GameObject* top = platform::UiSystem::of(*engine_).top_object(at);
        // The target must sit on the named object itself. Without this check a tap on a covered
        // button would go to whatever lies over it, and the test would fail later with no hint of
        // why.
        ASSERT_EQ(platform::UiSystem::of(*engine_).hit(at), target)
            << name << " is covered by " << (top ? top->name() : "nothing");
        platform::Input::of(*engine_).tap(at);
        frames(1);
    }
    // The press is held for one frame and the release gets a frame of its own, so two calls in a
    // row count as two separate presses.
    void key(Key k) {
        platform::Input::of(*engine_).press(k);
        frames(1);
        platform::Input::of(*engine_).release(k);
        frames(1);
    }
    void push(Key k) {
        key(k);
        // Waits at most 300 frames, 5 s, for the slide to end. Running out is no failure here; the
        // checks after the push have to notice it.
        for (int i = 0; i < 300; ++i) {
            auto* m =
                lp().playerInHeir ? lp().playerInHeir->get_component<level::movePlayer>() : nullptr;
            // The player is looked up again on each pass, since a pointer kept from before could
            // outlive its object; with no player there is nothing to wait for.
            if (!m || m->stationary) break;
            frames(1);
        }
    }
    // The 2 s cover the loading screen that follows the tap, so the level can be played when this
    // returns.
    void play() {
        tap("PlayButton");
        seconds(2.0);
    }
    std::string text(const std::string& name) {
        platform::GameObject* o = engine_->find(name);
        // A hidden label gives a text that names it, so a comparison fails with a readable message
        // instead of a null pointer.
        return o ? o->get_component<platform::Text>()->text : "<" + name + " not shown>";
    }
    // Replaces level `index`: '#' wall, '.' grass, 'S' start, top row first.
    void draw_level(int index, const std::vector<std::string>& rows) {
        // The width is taken from the first row and used for the rest, so the rows must be equally
        // long and there must be at least one.
        int h = static_cast<int>(rows.size()), w = static_cast<int>(rows[0].size());
        auto img = std::make_shared<platform::Texture>(w, h, platform::Color{0.2f, 0.4f, 0.2f, 1});
        for (int r = 0; r < h; ++r)
            for (int x = 0; x < w; ++x) {
                // Row 0 of the drawing is the top but y 0 of the image is the bottom, hence h - 1
                // - r. In kL, five rows high, the 'S' in row 3 lands at y 1. Other characters keep
                // the green fill, which stands for wall.
                if (rows[r][x] == '.') img->set_pixel(x, h - 1 - r, platform::Color::white());
                if (rows[r][x] == 'S') img->set_pixel(x, h - 1 - r, platform::Color::red());
            }
        // The index must already exist in lvls. Call this after start() and before the level is
        // built, because a level already on screen does not change with its image.
        lp().lvls[index] = img;
    }
    // Volumes of the voices playing `clip` now.
    std::vector<float> playing(const std::string& clip) {
        // Gives one volume per voice, and an empty list when the clip is silent. Reading voices
        // instead of sources shows what a sound that has already begun is heard at.
        auto& audio = platform::Audio::of(*engine_);
        std::vector<float> out;
        for (const auto& v : audio.voices())
            if (v.clip && v.clip->name == clip) out.push_back(audio.volume_of(v));
        return out;
    }

    // Members are destroyed from the last to the first, so the log outlives the engine and still
    // catches what it reports while closing.
    platform::LogCapture log;
    test::TempDir temp_{"mowmaze-hud"};
    std::filesystem::path dir_;
    std::unique_ptr<platform::Engine> engine_;
};

// Up two from the start, then right two: a push up cuts two cells and leaves two.
const std::vector<std::string> kL = {
    "#####", "#...#", "#.###", "#S###", "#####",
};

}  // namespace

// Starts on an empty store, where both volumes and the marker get written, then moves the sliders
// to zero. The second start must tell a stored 0 from a missing value, or a muted game would come
// back at full volume.
TEST_F(HudGame, FirstStartWritesFullVolumeAndALaterStartKeepsZero) {
    start();
    EXPECT_FLOAT_EQ(store().get_float("Music"), 1.0f);
    EXPECT_FLOAT_EQ(store().get_float("SoundFX"), 1.0f);
    EXPECT_EQ(store().get_int("SoundMusicCheck"), 1);
    // These pointers are followed below, so a missing one ends the test here instead of crashing
    // it.
    ASSERT_TRUE(ui().Music_audio && ui().musicset && ui().soundset);
    EXPECT_FLOAT_EQ(ui().Music_audio->volume(), 1.0f);
    ASSERT_GE(ui().allsfx.size(), 3u);  // clicks, swoosh, win jingle
    for (const auto& s : ui().allsfx)
        EXPECT_FLOAT_EQ(s->volume(), 1.0f);

    tap("MenuSettingsButton");
    EXPECT_FLOAT_EQ(ui().musicset->value(), 1.0f);
    EXPECT_FLOAT_EQ(ui().soundset->value(), 1.0f);
    // Across 0 is the left edge of the slider, which gives the value 0.
    tap("MusicSlider", 0);
    tap("SoundSlider", 0);
    EXPECT_FLOAT_EQ(store().get_float("Music"), 0.0f);
    EXPECT_FLOAT_EQ(store().get_float("SoundFX"), 0.0f);

    restart();
    EXPECT_FLOAT_EQ(store().get_float("Music"), 0.0f);
    EXPECT_FLOAT_EQ(store().get_float("SoundFX"), 0.0f);
    EXPECT_FLOAT_EQ(ui().Music_audio->volume(), 0.0f);
    EXPECT_FLOAT_EQ(ui().musicset->value(), 0.0f);
    EXPECT_FLOAT_EQ(ui().soundset->value(), 0.0f);
    for (const auto& s : ui().allsfx)
        EXPECT_FLOAT_EQ(s->volume(), 0.0f);
    // The count covers both starts, so neither an empty store nor a stored zero may be reported as
    // a bad value.
    EXPECT_EQ(log.errors(), 0);
}

TEST_F(HudGame, TheSlidersChangeWhatIsAlreadyPlayingAndTheNextLevelsPops) {
    // Checks the two ways a volume travels: to voices that are already playing, and to grass built
    // later.
    start();
    draw_level(0, kL);
    play();
    ASSERT_FALSE(playing("music").empty());
    tap("SettingsButton");
    // A grass cell pops (a pop is shorter than a few frames, so it starts right here).
    auto* cell = lp().GrassChildOf->get_components_in_children<level::BubblePop>().front();
    // Played by hand because no grass is cut while the settings are open. The slider tap then
    // steps a single frame, so the voice is still there to be measured.
    cell->popSound->play();
    ASSERT_EQ(playing("pop").size(), 1u);

    tap("SoundSlider", 0.25f);
    // The tolerance allows for the tap landing a little beside the exact quarter of the slider.
    EXPECT_NEAR(store().get_float("SoundFX"), 0.25f, 0.01f);
    ASSERT_EQ(playing("pop").size(), 1u) << "the pop still sounds";
    EXPECT_NEAR(playing("pop")[0], 0.25f, 0.01f);
    tap("MusicSlider", 0.5f);
    // Checked first, because the loop below would pass without testing anything if no music were
    // playing.
    ASSERT_FALSE(playing("music").empty());
    for (float v : playing("music"))
        EXPECT_NEAR(v, 0.5f, 0.01f);

    // The grass of the next build is cloned after the slider moved.
    tap("SettingsCloseButton");
    tap("RestartButton");
    seconds(2.0);
    // Fetched after the rebuild, since the grass found earlier belongs to the level that was
    // replaced.
    auto sources = lp().GrassChildOf->get_components_in_children<platform::AudioSource>();
    ASSERT_FALSE(sources.empty());
    for (auto* s : sources)
        EXPECT_NEAR(s->volume(), 0.25f, 0.01f);
}

TEST_F(HudGame, CoinPacksShowTheBalanceAtOnce) {
    before_start([](platform::Store& s) { s.set_int("levelreward", 120); });
    start();
    EXPECT_EQ(text("MenuCoins"), "120");
    // The write bypasses the UI, so the menu label has no reason to change; opening the coin store
    // has to read the balance afresh.
    store().set_int("levelreward", 300);  // as a won level pays, behind the store's back
    tap("CoinsButton");
    EXPECT_EQ(text("Cointext"), "300");

    struct Case {
        const char* button;
        int balance;
    };
    // Each balance includes the purchases before it: 300 + 5000 = 5300, then + 2000 = 7300, + 3000
    // = 10300 and + 4000 = 14300. Changing the order means working the sums out again.
    for (Case c : {Case{"CoinPack4", 5300}, Case{"CoinPack1", 7300}, Case{"CoinPack2", 10300},
                   Case{"CoinPack3", 14300}}) {
        tap(c.button);
        EXPECT_EQ(store().get_int("levelreward"), c.balance) << c.button;
        EXPECT_EQ(text("Cointext"), std::to_string(c.balance)) << c.button;
    }
    tap("CoinStoreCloseButton");
    EXPECT_TRUE(shown("MainMenu"));
    EXPECT_EQ(text("MenuCoins"), "14300");
}

// The same close button has to lead back to where the settings were opened from: the menu, or the
// HUD with the clock running again.
TEST_F(HudGame, SettingsOpenFromTheMenuAndPauseAndResumePlay) {
    start();
    tap("MenuSettingsButton");
    EXPECT_TRUE(shown("SettingsPanel"));
    EXPECT_FALSE(shown("MainMenu"));
    tap("SettingsCloseButton");
    EXPECT_TRUE(shown("MainMenu"));
    EXPECT_FALSE(shown("SettingsPanel"));
    EXPECT_FLOAT_EQ(engine().clock().time_scale(), 1.0f);

    play();
    tap("SettingsButton");
    EXPECT_TRUE(shown("SettingsPanel"));
    EXPECT_FALSE(shown("Hud"));
    EXPECT_FLOAT_EQ(engine().clock().time_scale(), 0.0f);
    // Frames go on being stepped while the time scale is 0, so an unchanged clock shows that play
    // itself is halted.
    double t = engine().clock().time();
    frames(30);
    EXPECT_DOUBLE_EQ(engine().clock().time(), t) << "play waits";
    tap("SettingsCloseButton");
    EXPECT_TRUE(shown("Hud"));
    EXPECT_FALSE(shown("SettingsPanel"));
    EXPECT_FLOAT_EQ(engine().clock().time_scale(), 1.0f);
}

TEST_F(HudGame, EscapeClosesTheTopPanelOrLeavesTheLevel) {
    start();
    // Escape in the bare menu must not count as a wish to quit.
    key(Key::Escape);  // nothing to close in the menu
    EXPECT_TRUE(shown("MainMenu"));
    EXPECT_FALSE(engine().app().quit_requested());

    struct Case {
        const char* opener;
        const char* panel;
    };
    for (Case c :
         {Case{"CoinsButton", "CoinStorePanel"}, Case{"MenuSettingsButton", "SettingsPanel"}}) {
        tap(c.opener);
        ASSERT_TRUE(shown(c.panel)) << c.opener;
        key(Key::Escape);
        EXPECT_FALSE(shown(c.panel)) << c.opener;
        EXPECT_TRUE(shown("MainMenu")) << c.opener;
    }

    tap("PlayButton");
    // The tap and the key press together step three frames, far fewer than loading takes, so the
    // cover is still up.
    key(Key::Escape);  // under the loading cover: the level is not left half-started
    EXPECT_TRUE(shown("Loading"));
    seconds(2.0);
    tap("SettingsButton");
    ASSERT_TRUE(shown("SettingsPanel"));
    key(Key::Escape);  // settings from the HUD close, and the level goes on
    EXPECT_FALSE(shown("SettingsPanel"));
    EXPECT_TRUE(shown("Hud"));
    EXPECT_TRUE(lp().gamestarted);
    EXPECT_FALSE(shown("MainMenu"));
    EXPECT_FLOAT_EQ(engine().clock().time_scale(), 1.0f);
    // With no panel left to close, the same key now leaves the level, so it takes two presses to
    // get from the settings to the menu.
    key(Key::Escape);
    EXPECT_TRUE(shown("MainMenu"));
    EXPECT_FALSE(shown("Hud"));
    EXPECT_FALSE(lp().gamestarted);
    EXPECT_FALSE(engine().app().quit_requested());
}

TEST_F(HudGame, PassingTheLastLevelOffersTheResetAndTheResetStartsOver) {
    start();
    // Two levels only, each one push long.
    lp().lvls.resize(2);
    draw_level(0, {"###", "#.#", "#S#", "###"});
    // The mower starts at the left here, so this level needs a push right where the first needs a
    // push up.
    draw_level(1, {"####", "#S.#", "####"});
    EXPECT_FALSE(ui().resetgamebtn->is_interactable);
    play();
    push(Key::Up);
    seconds(0.5);  // the win card slides in
    tap("ContinueButton");
    seconds(2.0);
    EXPECT_FALSE(shown("AllLevelsCompletePanel"));
    push(Key::Right);
    seconds(0.5);  // the win card slides in
    tap("ContinueButton");
    seconds(2.0);
    ASSERT_TRUE(shown("AllLevelsCompletePanel"));
    // savelevel goes up by one with each level passed, so 2 equals the number of levels and none
    // is left to play.
    EXPECT_EQ(store().get_int("savelevel"), 2);
    EXPECT_TRUE(ui().resetgamebtn->is_interactable);

    tap("AllCompleteResetButton");  // before the panel's big native ad comes up over it
    EXPECT_EQ(store().get_int("savelevel"), 0);
    EXPECT_FALSE(shown("AllLevelsCompletePanel"));
    EXPECT_TRUE(shown("MainMenu"));
    EXPECT_FALSE(shown("Hud"));
    EXPECT_FALSE(ui().resetgamebtn->is_interactable);
    // The label shows the stored counter plus one, so 0 reads as level 1.
    EXPECT_EQ(text("LevelLabel"), "Level : 1");
    play();
    // Playing again has to begin at the first level and not find the game still complete.
    EXPECT_EQ(lp().count, 0);
    EXPECT_FALSE(shown("AllLevelsCompletePanel"));
}

TEST_F(HudGame, ThePageLinksOpenThePrivacyPageAndTheStorePageOfThisApp) {
    start();
    // The rate link ends in this identifier, so it is set before the button is tapped.
    engine().app().set_package_identifier("com.example.mow");
    tap("MenuSettingsButton");
    tap("RateButton");
    ASSERT_FALSE(engine().app().opened_urls().empty());
    EXPECT_EQ(engine().app().opened_urls().back(), ui().ratePrefix + "com.example.mow");
    // rfind with position 0 can match at the very start and nowhere else, which makes this a test
    // for the prefix.
    EXPECT_EQ(ui().ratePrefix.rfind("https://", 0), 0u);
    seconds(1);  // one page a second at most
    tap("PrivacyButton");
    EXPECT_EQ(engine().app().opened_urls().back(), ui().privacyUrl);
    EXPECT_EQ(ui().privacyUrl.rfind("https://", 0), 0u);

    seconds(1);
    ui().rate("https://abc");  // no separator is added
    EXPECT_EQ(engine().app().opened_urls().back(), "https://abccom.example.mow");
}

TEST_F(HudGame, BadStoredValuesArePutRightWithAnErrorLine) {
    // The lambdas capture nothing: `write` gets the store before the game starts, and `check` gets
    // the fixture once it is running.
    struct Case {
        const char* what;
        std::function<void(platform::Store&)> write;
        std::function<void(HudGame&)> check;
    };
    const std::vector<Case> cases = {
        {"a negative balance", [](platform::Store& s) { s.set_int("levelreward", -50); },
         [](HudGame& g) {
             EXPECT_EQ(g.store().get_int("levelreward"), 0);
             EXPECT_EQ(g.text("MenuCoins"), "0");
             g.tap("CoinsButton");
             g.tap("CoinPack1");
             // A pack of 2000 gives exactly 2000 when the balance was put back to 0; adding to the
             // stored -50 would give 1950.
             EXPECT_EQ(g.text("Cointext"), "2000");
             g.tap("CoinStoreCloseButton");
         }},
        {"a music volume of 7",
         [](platform::Store& s) {
             // Marks the store as one from an earlier start, so the stored volumes are judged on
             // their own and not replaced by first-start defaults.
             s.set_int("SoundMusicCheck", 1);
             s.set_float("Music", 7);
             s.set_float("SoundFX", 0.5f);
         },
         [](HudGame& g) {
             EXPECT_FLOAT_EQ(g.store().get_float("Music"), 1.0f);
             EXPECT_FLOAT_EQ(g.ui().musicset->value(), 1.0f);
             // A good value beside a bad one must be left as it is.
             EXPECT_FLOAT_EQ(g.store().get_float("SoundFX"), 0.5f);
         }},
        {"a sound volume of -1",
         [](platform::Store& s) {
             s.set_int("SoundMusicCheck", 1);
             s.set_float("Music", 0.5f);
             s.set_float("SoundFX", -1);
         },
         [](HudGame& g) {
             EXPECT_FLOAT_EQ(g.store().get_float("SoundFX"), 0.0f);
             for (const auto& s : g.ui().allsfx)
                 EXPECT_FLOAT_EQ(s->volume(), 0.0f);
         }},
        {"a volume stored as text",
         [](platform::Store& s) {
             s.set_int("SoundMusicCheck", 1);
             s.set_string("Music", "loud");
         },
         [](HudGame& g) {
             EXPECT_FLOAT_EQ(g.store().get_float("Music"), 1.0f);
             EXPECT_FLOAT_EQ(g.ui().Music_audio->volume(), 1.0f);
         }},
        {"the first-run marker stored as text",
         [](platform::Store& s) {
             s.set_string("SoundMusicCheck", "yes");
             s.set_float("Music", 0.3f);
         },
         [](HudGame& g) {
             EXPECT_EQ(g.store().kind_of("SoundMusicCheck"), platform::Store::Kind::Int);
             EXPECT_EQ(g.store().get_int("SoundMusicCheck"), 1);
             // Here the marker is unreadable but a volume is stored: the stored one stays at 0.3
             // and the missing one is filled in with 1.
             EXPECT_FLOAT_EQ(g.store().get_float("Music"), 0.3f);  // the player's choice kept
             EXPECT_FLOAT_EQ(g.store().get_float("SoundFX"), 1.0f);
         }},
        {"a negative level counter", [](platform::Store& s) { s.set_int("savelevel", -3); },
         [](HudGame& g) {
             EXPECT_EQ(g.store().get_int("savelevel"), 0);
             EXPECT_EQ(g.text("LevelLabel"), "Level : 1");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared for each case, so an error from an earlier case cannot satisfy the check after
        // start().
        log.clear();
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        before_start(c.write);
        start();
        EXPECT_GE(log.errors(), 1);
        c.check(*this);
        // The screens still work.
        tap("MenuSettingsButton");
        EXPECT_TRUE(shown("SettingsPanel"));
        tap("SettingsCloseButton");
        EXPECT_TRUE(shown("MainMenu"));
        // Closes the store before the next pass deletes its folder.
        engine_.reset();
    }
}

// Runs the real binary in a process of its own, so the balance read at the end can have come from
// nowhere but the disk.
TEST(HudQuit, QuitEndsAScriptedRunWithTheStoreCommitted) {
    test::TempDir temp("mowmaze-hud");
    const std::filesystem::path& dir = temp.path();
    std::filesystem::path script = dir / "quit.script";
    // The unnamed stream is destroyed at the end of this statement, so the script is fully written
    // before the binary reads it.
    std::ofstream(script) << "press CoinsButton\n"
                             "press CoinPack1\n"
                             "press CoinStoreCloseButton\n"
                             "press MenuSettingsButton\n"
                             "press QuitButton\n"
                             "expect active MainMenu false\n";
    test::CommandResult r = test::run_command(
        std::string(MOWMAZE_BINARY) + " --headless --seed 1 --scene GamePlay --data-dir " +
        (dir / "data").string() + " --script " + script.string());
    EXPECT_EQ(r.code, 0) << r.output;
    EXPECT_NE(r.output.find("line 5: the game quit"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("script: 6 commands, 5 expectations, 0 failed"), std::string::npos)
        << r.output;
    std::string error;
    auto s = platform::Store::open(dir / "data", error);
    ASSERT_TRUE(s) << error;
    // An empty store starts at 0 coins and the pack adds 2000.
    EXPECT_EQ(s->get_int("levelreward"), 2000);
}
