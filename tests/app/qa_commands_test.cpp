// The QA commands of scripted runs and the options that set up a run, through the real
// binary: the joystick at any deflection, calls by name, object counts, things that must
// not be logged, sounds, vibrations and captures, a restart on the same data folder, marks
// in the frame log, and --size, --scene and --levels-dir.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/texture.h"
#include "tests/support/run_command.h"

namespace {

// Each test gets its own folder, which holds the script, the data folder and any drawn levels. The
// binary runs as a separate process, so tests judge it by its exit code, its output and the files
// it leaves: 0 when all passed, 1 when an expectation failed, 2 when a script or option was
// refused.
struct QaRun : ::testing::Test {
    QaRun() {
        // mkdtemp writes the final name into its argument, so this has to be a writable array. The
        // path copies the name before the array goes away.
        char tmpl[] = "/tmp/mowmaze-qa-XXXXXX";
        dir = mkdtemp(tmpl);
    }
    ~QaRun() override { std::filesystem::remove_all(dir); }

    // Runs `text` as a script against a fresh store, with more options if given.
    test::CommandResult script(const std::string& text, const std::string& options = "") {
        // Script and data keep the same names within a test, so a second call overwrites the
        // script but finds whatever the first run stored.
        std::filesystem::path f = dir / "run.script";
        // The unnamed stream closes at the end of the statement, which puts the text on disk
        // before the binary is started.
        std::ofstream(f) << text;
        return test::run_command(
            std::string(MOWMAZE_BINARY) + " --headless --seed 1 --scene GamePlay --data-dir " +
            (dir / "data").string() + " " + options + " --script " + f.string());
    }
    // A level image: '#' wall, '.' grass, 'S' the start, top row first.
    void draw_level(const std::string& name, const std::vector<std::string>& rows) {
        // The first row sets the width, so the rows must be equally long and there must be at
        // least one.
        int h = static_cast<int>(rows.size()), w = static_cast<int>(rows[0].size());
        platform::Texture img(w, h, platform::Color{0.2f, 0.4f, 0.2f, 1});
        for (int r = 0; r < h; ++r)
            for (int x = 0; x < w; ++x) {
                // The image counts y from the bottom and the drawing from the top, hence h - 1 -
                // r: in a drawing of six rows, row 3 becomes y 2.
                if (rows[r][x] == '.') img.set_pixel(x, h - 1 - r, platform::Color::white());
                if (rows[r][x] == 'S') img.set_pixel(x, h - 1 - r, platform::Color::red());
            }
        // Makes the levels folder if needed, so a test that puts other files in there has to draw
        // a level first.
        std::filesystem::create_directories(dir / "levels");
        std::string error;
        ASSERT_TRUE(img.write_png(dir / "levels" / name, error)) << error;
    }
    static bool says(const test::CommandResult& r, const std::string& text) {
        return r.output.find(text) != std::string::npos;
    }
    std::filesystem::path dir;
};

// Level 0 on a fresh store is a column of three cells with the mower at the bottom.
const char* kPlay = "press PlayButton\nwait 2\n";

// On this level one slide up clears everything, so the win panel shows whether an up move was
// taken. At 0.45 nothing may happen and at 0.55 the mower must go, which puts the edge of the dead
// zone between the two.
TEST_F(QaRun, TheStickHonoursTheDeadZoneAndTheDirectionOrder) {
    auto r = script(std::string(kPlay) +
                    "stick 0 0.45\n"  // inside the dead zone: no slide
                    "frames 2\n"
                    "expect active WinPanel false\n"
                    "stick 0.6 0.6\n"  // right goes before up, and right is a wall
                    "frames 2\n"
                    "expect active WinPanel false\n"
                    "stick 0 0.55 0.5\n"  // just past the dead zone, held half a second
                    "frames 2\n"
                    "expect active WinPanel true\n");
    // The diagonal also shows that a blocked first choice does not fall back to the second: right
    // is a wall, and the mower must not go up instead.
    EXPECT_EQ(r.code, 0) << r.output;
    EXPECT_TRUE(says(r, "0 failed")) << r.output;
}

// A failed line does not stop the script, so one run can collect three different failures: an
// unknown method, an unknown object and an argument of the wrong type.
TEST_F(QaRun, CallRunsABoundMethodByNameAndNamesWhatIsBound) {
    auto r = script(
        "call LevelPaths GameStart\n"
        "expect active Loading true\n"
        "call LevelPaths NoSuchThing\n"
        "call Nobody GameStart\n"
        "call UIManager MusicSlider loud\n");
    EXPECT_EQ(r.code, 1) << r.output;
    EXPECT_TRUE(says(r,
                     "FAIL line 3: call LevelPaths NoSuchThing \xe2\x80\x94 no component of it "
                     "binds \"NoSuchThing\"; it binds: GameStart"))
        << r.output;
    EXPECT_TRUE(says(r, "FAIL line 4: call Nobody GameStart \xe2\x80\x94 no active object named"))
        << r.output;
    EXPECT_TRUE(says(r,
                     "FAIL line 5: call UIManager MusicSlider loud \xe2\x80\x94 MusicSlider "
                     "takes a number, not \"loud\""))
        << r.output;
    // Each call counts as an expectation, so four calls and one expect make 5.
    EXPECT_TRUE(says(r, "5 expectations, 3 failed")) << r.output;
}

// The cube count drops from 600 to 597 once a level with three open cells is built. The start cell
// has grass too, which is why there are three pieces of it.
TEST_F(QaRun, CountsAndLogLinesThatMustNotAppear) {
    auto r = script(std::string("expect count Cube 600\n") + kPlay +
                    "expect count Cube 597\n"  // the level's three cells are open
                    "expect count Grass 3\n"
                    "expect count Player 1\n"
                    "expect no log no readable level image\n"
                    "message Nobody Hello there\n"
                    "expect no log no active object named\n"
                    "expect no log no active object named\n");  // past the line reported
    EXPECT_EQ(r.code, 1) << r.output;
    EXPECT_TRUE(says(r,
                     "FAIL line 9: expect no log no active object named \xe2\x80\x94 it was "
                     "logged: \"host message Hello: no active object named \"Nobody\"\""))
        << r.output;
    // Seven of the nine expects in and around this script would not add up to 8 by themselves: the
    // press counts as well, while wait and message do not.
    EXPECT_TRUE(says(r, "8 expectations, 1 failed")) << r.output;
}

// A check for a sound or a capture uses up what it finds. The second of two equal checks in a row
// therefore fails unless something new happened in between.
TEST_F(QaRun, SoundsVibrationsAndCapturesAreObservable) {
    auto r = script(std::string(kPlay) +
                    "expect sound swoosh\n"  // the camera swing
                    "expect sound swoosh\n"  // nothing new since the previous check
                    "push up\n"
                    "expect sound pop\n"
                    "expect vibration\n"
                    "key space\n"
                    "expect capture\n"
                    "expect capture\n");
    EXPECT_EQ(r.code, 1) << r.output;
    EXPECT_TRUE(says(r, "FAIL line 4: expect sound swoosh")) << r.output;
    EXPECT_TRUE(says(r, "FAIL line 10: expect capture")) << r.output;
    // The press and the six expects make 7; wait, push and key are not counted.
    EXPECT_TRUE(says(r, "7 expectations, 2 failed")) << r.output;
}

// Passing the first level stores savelevel 1 and pays 100 coins. After the restart the menu shows
// level 2, the counter plus one, so both values were read back from the store.
TEST_F(QaRun, RestartStartsTheGameAgainOnTheSameStore) {
    auto r = script(std::string(kPlay) +
                    "push up\n"
                    "wait 0.5\n"  // the win card slides in
                    "press ContinueButton\n"
                    "expect store savelevel 1\n"
                    "restart\n"
                    "expect active MainMenu true\n"
                    "expect active Hud false\n"
                    "expect text LevelLabel Level : 2\n"
                    "expect store savelevel 1\n"
                    "expect store levelreward 100\n");
    EXPECT_EQ(r.code, 0) << r.output;
    EXPECT_TRUE(says(r, "0 failed")) << r.output;
}

// Once set, the clock stands still until a script advances it, and a restart does not put it back.
// 23:59:30 plus 30.9 s is 00:00:00.9 on the next day, which reads as 00:00:00.
TEST_F(QaRun, TheWallClockIsSetAdvancedAndKeptOverARestart) {
    auto r = script(
        "clock set 12/31/2023 23:59:30\n"
        "expect clock 12/31/2023 23:59:30\n"
        "wait 2\n"  // game time does not move the local time
        "expect clock 12/31/2023 23:59:30\n"
        "clock advance 30.9\n"  // into the new year, the fraction dropped
        "expect clock 01/01/2024 00:00:00\n"
        "restart\n"
        "expect clock 01/01/2024 00:00:00\n"
        "clock advance 86400\n"
        "expect clock 01/02/2024 00:00:00\n"
        "clock system\n"
        "clock advance 1\n");
    EXPECT_EQ(r.code, 1) << r.output;
    // After "clock system" there is no set time left to move, so advancing it is a failure of the
    // run and not a malformed script.
    EXPECT_TRUE(says(r,
                     "FAIL line 12: clock advance 1 \xe2\x80\x94 the clock runs on the system's "
                     "time"))
        << r.output;
    // The five expects and three advances are counted, while set, system, wait and restart are
    // not.
    EXPECT_TRUE(says(r, "8 expectations, 1 failed")) << r.output;

    // February has no 30th, so the date is refused while the script is read, with code 2 in place
    // of 1.
    r = script("clock set 02/30/2024 10:00:00\n");
    EXPECT_EQ(r.code, 2) << r.output;
    EXPECT_TRUE(says(r, "line 1: clock set needs a local time MM/dd/yyyy HH:mm:ss")) << r.output;
}

// The two levels differ in shape and cell count, three in a row and then two in a column, so the
// counts show that both files are used and in the order of their numbers.
TEST_F(QaRun, ALevelsFolderReplacesTheShippedLevels) {
    draw_level("level000.png", {"#####", "#S..#", "#####"});
    draw_level("level001.png", {"###", "#.#", "#S#", "###"});
    auto r = script(std::string(kPlay) +
                        "expect count Grass 3\n"
                        "push right\n"
                        "wait 0.5\n"  // the win card slides in
                        "press ContinueButton\n"
                        "wait 1.5\n"  // the swing to the next level is over
                        "expect count Grass 2\n"
                        "push up\n"
                        "frames 2\n"
                        "expect active WinPanel true\n",
                    "--levels-dir " + (dir / "levels").string());
    EXPECT_EQ(r.code, 0) << r.output;
    EXPECT_TRUE(says(r, "0 failed")) << r.output;
}

// The start at x 3, y 2 of the image stands at 2.5,0.5,1.5: half a unit is taken off each cell
// number, and the image's y becomes the third coordinate. The right end, x 5, is then 4.5 and the
// left end, x 1, is 0.5.
TEST_F(QaRun, ValuesOfTheSceneAreReadByName) {
    draw_level("level000.png", {"#######", "###.###", "###.###", "#..S..#", "###.###", "#######"});
    // Written after draw_level, which makes the folder. The first line of the file is the field of
    // view the script expects for level 0.
    std::ofstream(dir / "levels" / "fov.txt") << "40\n";
    auto r = script(std::string(kPlay) +
                        "expect value \"Main Camera.field_of_view\" 40\n"
                        "expect value LevelPaths.count 0\n"
                        "expect value LevelPaths.cameraInTransition false\n"
                        "expect value Player.position 2.5,0.5,1.5\n"
                        "stick 0.7 0.7\n"  // a diagonal: right goes before up
                        "expect value Player.position 4.5,0.5,1.5\n"
                        "stick -0.7 -0.7\n"  // left goes before down
                        "expect value Player.position 0.5,0.5,1.5\n"
                        "expect value Player.position 0.5,0.5,2.5\n"
                        "expect value LevelPaths.nothing 1\n",
                    "--levels-dir " + (dir / "levels").string());
    EXPECT_EQ(r.code, 1) << r.output;
    // The mower stands in the row of the start, at 1.5, so asking for 2.5 has to fail and the
    // message has to give the real position.
    EXPECT_TRUE(says(r,
                     "FAIL line 11: expect value Player.position 0.5,0.5,2.5 \xe2\x80\x94 it is "
                     "0.5,0.5,1.5"))
        << r.output;
    EXPECT_TRUE(says(r, "FAIL line 12: expect value LevelPaths.nothing 1")) << r.output;
    // The press, the two sticks and the eight expects make 11. No wait follows either stick, so
    // the command itself has to see the slide through to its end.
    EXPECT_TRUE(says(r, "11 expectations, 2 failed")) << r.output;
}

TEST_F(QaRun, ANewPlayersFirstSessionFromTheSplashToTheSecondMower) {
    // The whole front end as a new player meets it, from the game's first scene.
    test::CommandResult r = test::run_command(
        std::string(MOWMAZE_BINARY) + " --headless --seed 1 --data-dir " + (dir / "data").string() +
        " --script " MOWMAZE_SOURCE_DIR "/tests/scripts/new_player.script");
    EXPECT_EQ(r.code, 0) << r.output;
    // The total is fixed here as well, so a script that ends early does not pass; adding or
    // removing a counted command in it means changing this number.
    EXPECT_TRUE(says(r, "55 expectations, 0 failed")) << r.output;
}

TEST_F(QaRun, MalformedQaCommandsStopTheScriptBeforeItRuns) {
    struct Case {
        const char* line;
        const char* says;
    };
    // 0.8 and 0.8 are each in range, but together they are about 1.13 long and are refused; a
    // stick of 0.7 and 0.7 is about 0.99 and passes.
    for (const Case& c : {
             Case{"stick 0 2", "stick needs H and V from -1 to 1"},
             Case{"stick 0.8 0.8", "stick: the deflection is longer than 1"},
             Case{"stick 0 1 -1", "stick: bad seconds"},
             Case{"slide Volume 1.5", "slide needs a slider name and a value from 0 to 1"},
             Case{"call LevelPaths", "call needs an object and a method"},
             Case{"type NameField", "type needs an input field and a text"},
             Case{"restart now", "restart takes nothing"},
             Case{"clock advance -5", "clock advance needs seconds"},
             Case{"clock stop", "clock needs set TIME, advance SECONDS or system"},
             Case{"expect value LevelPaths 3", "expect value needs OBJECT.FIELD and a value"},
             Case{"expect count Cube many", "expect count needs a name and a number"},
             Case{"expect no sound pop", "expect no log needs a text"},
             Case{"expect clock 24:00", "expect clock needs a local time"},
         }) {
        auto r = script(std::string("set int savelevel 3\n") + c.line + "\n");
        EXPECT_EQ(r.code, 2) << c.line << "\n" << r.output;
        EXPECT_TRUE(says(r, std::string("line 2: ") + c.says)) << c.line << "\n" << r.output;
        EXPECT_FALSE(std::filesystem::exists(dir / "data" / "settings.db")) << c.line;
    }
}

TEST_F(QaRun, NumbersAreReadOnceAndEveryWaitEnds) {
    // Numbers the checker passes are the numbers the run uses: nothing out of range gets
    // through to abort the run later.
    struct Case {
        const char* line;
        const char* says;
    };
    // Each value is a well-formed number that the run could not use: 1e300 is beyond a float,
    // 1e-50 is neither 0 nor at least 0.01, and 99999999999 does not fit in 32 bits.
    for (const Case& c : {
             Case{"set float Music 1e300", "set float: not a number a float can hold"},
             Case{"timescale 1e-50", "timescale needs 0, or a number from 0.01 to 100"},
             Case{"timescale 1000", "timescale needs 0, or a number from 0.01 to 100"},
             Case{"wait 1e300", "wait needs seconds (0 to 3600)"},
             Case{"frames 99999999999", "frames needs a count"},
             Case{"push up 1e9", "push: bad seconds"},
         }) {
        auto r = script(std::string(c.line) + "\n");
        EXPECT_EQ(r.code, 2) << c.line << "\n" << r.output;
        EXPECT_TRUE(says(r, std::string("line 1: ") + c.says)) << c.line << "\n" << r.output;
    }

    // A tiny wait runs; a push with the game paused ends; a wait at half speed waits its
    // seconds of game time (the skip button shows 5 s of game time after Play).
    auto r = script(
        "wait 01e-310\n"
        "press PlayButton\n"
        "timescale 0.5\n"
        "wait 4.5\n"
        "expect active SkipButton false\n"
        "wait 0.6\n"
        "expect active SkipButton true\n"
        "timescale 0\n"
        "push up 1\n"
        "stick 0 1 1\n"
        "push up\n"
        "timescale 1\n");
    // With the time scale at 0 the mower cannot move, so a push that waited for it to stop without
    // a limit would hang the run here.
    EXPECT_EQ(r.code, 0) << r.output;
    // The press, the two expects and the stick make 4; wait, timescale and push are not counted.
    EXPECT_TRUE(says(r, "4 expectations, 0 failed")) << r.output;
}

TEST_F(QaRun, OptionsThatSetUpARunAreChecked) {
    // args is a std::string because one case builds its text from the temporary folder, while the
    // others are plain literals.
    struct Case {
        std::string args;
        int code;
        const char* says;
    };
    std::string data = " --data-dir " + (dir / "data").string();
    // Bad options are paired with good ones of the same kind, so a check that refuses everything
    // would fail too. "540x960x2" starts like a valid size, so what follows the height has to be
    // looked at as well.
    for (const Case& c : {
             Case{"--headless --frames 1 --scene Nowhere", 2,
                  "--scene: no scene named \"Nowhere\"; the scenes are: StartUp Splash GamePlay"},
             Case{"--headless --frames 1 --scene GamePlay", 0, "1 frames"},
             Case{"--headless --frames 1 --levels-dir " + (dir / "none").string(), 2,
                  "is not a folder"},
             Case{"--headless --frames 1 --size 0x100", 2, "is not a size WxH"},
             Case{"--headless --frames 1 --size 540", 2, "is not a size WxH"},
             Case{"--headless --frames 1 --size 540x960x2", 2, "is not a size WxH"},
             Case{"--headless --frames 1 --size 300x500", 0, "1 frames"},
         }) {
        test::CommandResult r =
            test::run_command(std::string(MOWMAZE_BINARY) + " " + c.args + data);
        EXPECT_EQ(r.code, c.code) << c.args << "\n" << r.output;
        EXPECT_TRUE(says(r, c.says)) << c.args << "\n" << r.output;
    }
}

// Without --headless the game really draws, into SDL's offscreen driver, so no display is needed.
// The shader cache is pointed at the test's folder to keep it out of the user's own.
TEST_F(QaRun, TheOffscreenScreenHasTheSizeAsked) {
    std::string shot = (dir / "shot.png").string();
    test::CommandResult r = test::run_command(
        "env SDL_VIDEODRIVER=offscreen MESA_SHADER_CACHE_DIR=" + (dir / "cache").string() + " " +
        MOWMAZE_BINARY + " --frames 3 --size 360x780 --screenshot " + shot + " --data-dir " +
        (dir / "data").string());
    ASSERT_EQ(r.code, 0) << r.output;
    std::string error;
    auto img = platform::Texture::read_png(shot, error);
    ASSERT_TRUE(img) << error;
    // The size is read from the saved picture and not from the program's output, so it is the
    // drawn screen that is measured.
    EXPECT_EQ(img->width(), 360);
    EXPECT_EQ(img->height(), 780);
}

// The name of a mark is the rest of its line, spaces included, as "menu up" shows.
TEST_F(QaRun, AMarkSplitsTheFrameLogIntoPhases) {
    std::filesystem::path f = dir / "marks.script", log = dir / "frames.log";
    std::ofstream(f) << "mark menu up\nframes 5\nmark second phase\nframes 3\n";
    test::CommandResult r = test::run_command(
        "env SDL_VIDEODRIVER=offscreen MESA_SHADER_CACHE_DIR=" + (dir / "cache").string() + " " +
        MOWMAZE_BINARY + " --scene GamePlay --frame-log " + log.string() + " --data-dir " +
        (dir / "data").string() + " --script " + f.string());
    ASSERT_EQ(r.code, 0) << r.output;
    // The frames logged after each mark, by mark.
    std::vector<std::pair<std::string, int>> phases;
    std::ifstream in(log);
    for (std::string line; std::getline(in, line);) {
        // The header starts with "# " just like a mark, so it has to be ruled out first. A mark
        // whose name begins with "frame " would be dropped here too.
        if (line.starts_with("# frame ")) continue;  // the header
        if (line.starts_with("# "))
            phases.emplace_back(line.substr(2), 0);
        else if (!phases.empty())
            ++phases.back().second;
    }
    // Frames logged before the first mark belong to no phase and are not counted.
    ASSERT_EQ(phases.size(), 2u);
    EXPECT_EQ(phases[0].first, "menu up");
    EXPECT_EQ(phases[0].second, 5);
    EXPECT_EQ(phases[1].first, "second phase");
    // The count is exact, so the run may not log further frames once the script is done.
    EXPECT_EQ(phases[1].second, 3);
}

// Neither --headless nor a script is used: 60 frames run with a real audio device whose output
// ends up in a file.
TEST_F(QaRun, APlayedClipReachesTheAudioDevice) {
    // SDL's disk driver writes what the device plays to a file: the music starts with the
    // scene, so the file must hold more than silence.
    std::filesystem::path out = dir / "sound.raw";
    test::CommandResult r = test::run_command(
        "env SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=" + out.string() +
        " MESA_SHADER_CACHE_DIR=" + (dir / "cache").string() + " " + MOWMAZE_BINARY +
        " --frames 60 --scene GamePlay --data-dir " + (dir / "data").string());
    ASSERT_EQ(r.code, 0) << r.output;
    std::ifstream in(out, std::ios::binary);
    std::vector<float> samples;
    // The file has no header and is read as raw floats in the machine's own byte order, so this
    // depends on the device being opened with float samples. The loop ends at the first read that
    // comes up short.
    for (float s; in.read(reinterpret_cast<char*>(&s), sizeof s);)
        samples.push_back(s);
    // Makes sure there is something to measure, as an empty file would otherwise look the same as
    // silence.
    ASSERT_GT(samples.size(), 1000u) << r.output;
    float loudest = 0;
    for (float s : samples)
        loudest = std::max(loudest, std::abs(s));
    EXPECT_GT(loudest, 0.02f);
}

}  // namespace
