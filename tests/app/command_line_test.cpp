// The mowmaze command line, through the real binary and through the parser.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <utility>

#include "app/options.h"
#include "platform/store.h"
#include "platform/texture.h"
#include "tests/support/run_command.h"
#include "tests/support/temp_dir.h"

namespace {
// Every run here ends on its own within seconds; one that does not is a failure.
test::CommandResult run(const std::string& args) {
    // The arguments are pasted after the binary path as one string, so a caller puts its own
    // spaces between options and values, and paths go in without quotes.
    return test::run_command(std::string(MOWMAZE_BINARY) + " " + args, 60);
}
}  // namespace

TEST(CommandLine, HeadlessRunStopsAtItsLimit) {
    test::TempDir dir("mowmaze-cli");
    test::CommandResult r = run("--headless --frames 90 --seed 3 --data-dir " + dir.str());
    EXPECT_EQ(r.code, 0) << r.output;
    EXPECT_NE(r.output.find("90 frames"), std::string::npos) << r.output;
    // A completed run leaves settings.db in its data folder. The test of refused input relies on
    // this, because there the missing file shows that no store was made.
    EXPECT_TRUE(std::filesystem::exists(dir / "settings.db"));

    // At 60 steps a second, 1.5 s of game time is 90 frames, so the limit in seconds must report
    // the same count as --frames 90 did. This run also opens the store that the first one left.
    r = run("--headless --seconds 1.5 --seed 3 --data-dir " + dir.str());
    EXPECT_EQ(r.code, 0) << r.output;
    EXPECT_NE(r.output.find("90 frames"), std::string::npos) << r.output;
}

TEST(CommandLine, HzSetsTheHeadlessStep) {
    test::TempDir dir("mowmaze-cli");
    struct Case {
        const char* hz;
        const char* frames;  // in 1.5 s of game time
    };
    // The frame count is the game time multiplied by the rate: 1.5 * 10 = 15, 1.5 * 144 = 216 and
    // 1.5 * 1000 = 1500. The row that gives no rate ends at 90, which is 60 steps a second. 10 and
    // 1000 are also the two ends of the accepted range.
    for (const Case& c : {Case{"", "90 frames"}, Case{"--hz 10", "15 frames"},
                          Case{"--hz 144", "216 frames"}, Case{"--hz 1000", "1500 frames"}}) {
        test::CommandResult r = run(std::string("--headless --seconds 1.5 --seed 3 ") + c.hz +
                                    " --data-dir " + dir.str());
        EXPECT_EQ(r.code, 0) << c.hz << "\n" << r.output;
        // The text searched for joins the count and the game time, as in "15 frames, 1.5". A run
        // with the right number of steps but the wrong length in seconds therefore fails too.
        EXPECT_NE(r.output.find(std::string(c.frames) + ", 1.5"), std::string::npos) << c.hz << "\n"
                                                                                     << r.output;
    }
}

TEST(CommandLine, BadInputIsRefusedWithUsage) {
    test::TempDir dir("mowmaze-cli");
    struct Case {
        std::string args;
        int code;
        const char* says;
        bool usage = true;  // the usage follows an error of the command line
    };
    const std::string data = " --data-dir " + dir.str();
    for (const Case& c : {
             Case{"--bogus", 2, "unknown option --bogus"},
             Case{"--headless --frames", 2, "--frames needs a value"},
             Case{"--headless --frames ten", 2, "is not a frame count"},
             Case{"--headless --frames -1", 2, "is not a frame count"},
             Case{"--headless --seconds nan", 2, "is not a number of seconds"},
             Case{"--headless --seed 4294967296", 2, "is not a seed"},
             Case{"--headless --autoplay --levels 0", 2, "is not a number of levels"},
             Case{"--headless --script", 2, "--script needs a value"},
             Case{"--headless --hz", 2, "--hz needs a value"},
             Case{"--headless --hz 9", 2, "is not a step rate (10 to 1000"},
             Case{"--headless --hz 1001", 2, "is not a step rate"},
             Case{"--headless --hz 60.5", 2, "is not a step rate"},
             Case{"--headless --hz -60", 2, "is not a step rate"},
             Case{"--headless --safe-area 130", 2, "is not TOP,BOTTOM or TOP,BOTTOM,LEFT,RIGHT"},
             Case{"--headless --safe-area 130,100,0", 2, "is not TOP,BOTTOM"},
             Case{"--headless --safe-area 130,-1", 2, "is not TOP,BOTTOM"},
             Case{"--headless --safe-area 130,601", 2, "is not TOP,BOTTOM"},
             Case{"--headless --safe-area 130,,100", 2, "is not TOP,BOTTOM"},
             // Options that cannot go together.
             Case{"--headless --frames 1 --seconds 1", 2, "cannot be used together"},
             Case{"--headless --levels 3", 2, "--levels needs --autoplay"},
             Case{"--headless --autoplay --script x", 2,
                  "--script and --autoplay cannot be used together"},
             Case{"--headless --frames 1 --screenshot s.png", 2, "--screenshot needs a renderer"},
             Case{"--frames 1 --hz 60", 2, "--hz needs --headless"},
             // A store that cannot be opened is an error of the run, not of the usage.
             Case{"--headless --frames 1 --seed 1 --data-dir /proc/version/x", 1,
                  "cannot use data folder", false},
             Case{"--headless --seed 1 --script " + (dir / "missing.script").string() + data, 2,
                  "cannot read script", false},
         }) {
        test::CommandResult r = run(c.args);
        EXPECT_EQ(r.code, c.code) << c.args << "\n" << r.output;
        EXPECT_NE(r.output.find(c.says), std::string::npos) << c.args << "\n" << r.output;
        EXPECT_EQ(r.output.find("usage: mowmaze") != std::string::npos, c.usage) << c.args << "\n"
                                                                                 << r.output;
    }
    // None of the refused runs made a store.
    EXPECT_FALSE(std::filesystem::exists(dir / "settings.db"));
}

TEST(CommandLine, ParserReadsEveryOption) {
    app::ParsedOptions p = app::parse_options(
        {"--headless", "--seconds", "2.5", "--data-dir", "d", "--seed", "9", "--script", "-"});
    ASSERT_EQ(p.error, "");
    EXPECT_TRUE(p.options.headless);
    EXPECT_EQ(p.options.seconds, 2.5);
    EXPECT_EQ(p.options.data_dir, std::filesystem::path("d"));
    EXPECT_EQ(p.options.seed, 9u);
    EXPECT_EQ(p.options.script, "-");
    EXPECT_FALSE(p.options.frames);
    EXPECT_FALSE(p.options.autoplay);

    p = app::parse_options(
        {"--autoplay", "--levels", "4", "--frames", "10", "--screenshot", "a.png"});
    ASSERT_EQ(p.error, "");
    EXPECT_TRUE(p.options.autoplay);
    EXPECT_EQ(p.options.levels, 4);
    EXPECT_EQ(p.options.frames, 10);
    EXPECT_EQ(p.options.screenshot, std::filesystem::path("a.png"));
    EXPECT_FALSE(p.options.headless);
    EXPECT_FALSE(p.options.seed);
    EXPECT_FALSE(p.options.hz);

    p = app::parse_options({"--headless", "--hz", "144"});
    ASSERT_EQ(p.error, "");
    EXPECT_EQ(p.options.hz, 144);
    EXPECT_FALSE(p.options.safe_area);
    EXPECT_FALSE(p.options.size_given);

    p = app::parse_options({"--safe-area", "130,100.5", "--size", "1080x2340"});
    ASSERT_EQ(p.error, "");
    ASSERT_TRUE(p.options.safe_area);
    EXPECT_EQ(p.options.safe_area->top, 130);
    EXPECT_EQ(p.options.safe_area->bottom, 100.5f);
    EXPECT_EQ(p.options.safe_area->left, 0);
    EXPECT_TRUE(p.options.size_given);
    p = app::parse_options({"--safe-area", "0,0,44,20"});
    ASSERT_EQ(p.error, "");
    EXPECT_EQ(p.options.safe_area->left, 44);
    EXPECT_EQ(p.options.safe_area->right, 20);
}

TEST(CommandLine, WindowWithoutADisplayIsAClearError) {
    test::TempDir dir("mowmaze-cli");
    // env -u removes the variables for this one run, so the test behaves the same on a desktop and
    // on a build machine. SDL_VIDEODRIVER goes as well, since a value such as offscreen would let
    // the window open and hide the error.
    test::CommandResult r =
        test::run_command(std::string("env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER ") +
                          MOWMAZE_BINARY + " --frames 1 --seed 1 --data-dir " + dir.str());
    EXPECT_EQ(r.code, 1) << r.output;
    // The message has to name both ways to run without a display, the offscreen driver and a
    // virtual X server.
    EXPECT_NE(r.output.find("SDL_VIDEODRIVER=offscreen"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("Xvfb"), std::string::npos) << r.output;
}

TEST(CommandLine, OffscreenAutoplayWritesAPictureOfALevelInPlay) {
    test::TempDir dir("mowmaze-cli-shot");
    std::string shot = (dir / "shot.png").string();
    // The shader cache is pointed into the temporary folder, so the run neither depends on nor
    // adds to the cache of the user's account.
    test::CommandResult r = test::run_command(
        "env SDL_VIDEODRIVER=offscreen MESA_SHADER_CACHE_DIR=" + dir.str() + "/cache " +
        MOWMAZE_BINARY + " --autoplay --frames 420 --seed 2 --screenshot " + shot + " --data-dir " +
        dir.str());
    EXPECT_EQ(r.code, 0) << r.output;
    // Winning level 1 within the 420 frames shows that autoplay got past the menu before the
    // picture was taken.
    EXPECT_NE(r.output.find("level 1 won"), std::string::npos) << r.output;
    std::string error;
    auto img = platform::Texture::read_png(shot, error);
    ASSERT_TRUE(img) << error;
    EXPECT_EQ(img->width(), 540);
    EXPECT_EQ(img->height(), 960);
}

// The disk fills in the middle of a run (here: the store refuses every commit from level 3
// on, as a full disk does). The game plays on, and at the end says plainly how far the
// saved game stands and what is lost; a headless run ends with a failure code.
TEST(CommandLine, ARunWhoseProgressCannotBeSavedSaysHowFarItIsSavedAndFails) {
    test::TempDir dir("mowmaze-full");
    test::CommandResult first = run("--headless --frames 5 --data-dir " + dir.str());
    ASSERT_EQ(first.code, 0) << first.output;
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((dir.path() / "settings.db").c_str(), &db), SQLITE_OK);
    const char* full =
        "CREATE TRIGGER full_insert BEFORE INSERT ON settings "
        "WHEN NEW.key = 'savelevel' AND NEW.value >= 2 "
        "BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END;"
        "CREATE TRIGGER full_update BEFORE UPDATE ON settings "
        "WHEN NEW.key = 'savelevel' AND NEW.value >= 2 "
        "BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END;";
    ASSERT_EQ(sqlite3_exec(db, full, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);

    test::CommandResult r = run("--headless --autoplay --levels 5 --data-dir " + dir.str());
    EXPECT_EQ(r.code, 1) << r.output;
    EXPECT_NE(r.output.find("5/5 levels won"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("saved once writing works again"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("progress could not be saved (database or disk is full): the saved "
                            "game goes on from level 2; levels 2 to 5, won in this run, are lost"),
              std::string::npos)
        << r.output;

    // A run whose progress is saved says nothing of it and ends well.
    test::TempDir fine("mowmaze-fine");
    test::CommandResult ok = run("--headless --autoplay --levels 2 --data-dir " + fine.str());
    EXPECT_EQ(ok.code, 0) << ok.output;
    EXPECT_EQ(ok.output.find("could not be saved"), std::string::npos) << ok.output;
}

// SIGTERM or SIGINT in the middle of a run: the game saves what it won and ends with the
// conventional code of the signal, not as a finished run.
TEST(CommandLine, ARunStoppedByASignalSavesItsProgressAndSaysItWasStopped) {
    for (auto [sig, name] : {std::pair{15, "TERM"}, std::pair{2, "INT"}}) {
        SCOPED_TRACE(name);
        test::TempDir dir("mowmaze-signal");
        // In a window (offscreen), where the solver plays at a player's pace and the window's
        // library has signal handlers of its own: the signal finds it mid-run.
        const std::string run_line = "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy " +
                                     std::string(MOWMAZE_BINARY) +
                                     " --autoplay --levels 250 --data-dir " + dir.str();
        test::CommandResult r = test::run_command(
            run_line + " & pid=$!; sleep 4; kill -" + name + " $pid; wait $pid; echo code=$?", 60);
        EXPECT_NE(r.output.find("code=" + std::to_string(128 + sig)), std::string::npos)
            << r.output;
        EXPECT_NE(r.output.find("stopped by signal"), std::string::npos) << r.output;
        EXPECT_EQ(r.output.find("250/250 levels won"), std::string::npos) << r.output;
        std::string error;
        std::unique_ptr<platform::Store> store = platform::Store::open(dir.path(), error);
        ASSERT_TRUE(store) << error;
        EXPECT_GT(store->get_int("savelevel", 0), 0) << "the levels won before it were not saved";
    }
}

// A script is a file or a pipe of a few MiB at most: an endless device, a folder or a huge
// file is refused at once with exit code 2 rather than read into memory or run as nothing.
TEST(CommandLine, AScriptThatIsNoFileOrPipeOrTooLongIsRefused) {
    test::TempDir dir("mowmaze-scripts");
    const std::filesystem::path big = dir.path() / "big.script";
    {
        std::ofstream out(big);
        for (int i = 0; i < 600000; ++i)
            out << "frames 1\n";  // 5.4 MB
    }
    struct Case {
        std::string script, says;
    };
    for (const Case& c : {Case{"/dev/zero", "it is neither a file nor a pipe"},
                          Case{dir.str(), "it is neither a file nor a pipe"},
                          Case{big.string(), "it is longer than the 4 MiB a script may be"}}) {
        SCOPED_TRACE(c.script);
        test::CommandResult r = run("--headless --script " + c.script);
        EXPECT_EQ(r.code, 2) << r.output;
        EXPECT_NE(r.output.find("cannot read script " + c.script + ": " + c.says),
                  std::string::npos)
            << r.output;
    }
    // A pipe is read as a file is.
    test::CommandResult piped = test::run_command(
        "printf 'frames 2\\n' | " + std::string(MOWMAZE_BINARY) + " --headless --script -", 60);
    EXPECT_EQ(piped.code, 0) << piped.output;
    EXPECT_NE(piped.output.find("script: 1 commands"), std::string::npos) << piped.output;
}
