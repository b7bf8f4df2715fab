// Scripted runs through the real binary: a passing road, a failing expectation, a
// malformed line, and the commands that reach the scene from outside.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "app/ScriptRunner.h"
#include "tests/support/run_command.h"
#include "tests/support/temp_dir.h"

namespace {

// Each test starts the real binary as a separate process and judges it only by its exit code and
// captured output. The tests expect 0 when every check holds, 1 when a check fails and 2 when the
// script does not parse. GoogleTest builds a new fixture for each test, so stored values do not
// pass from one test to another, while the fixed seed and start scene stay the same for all runs.
struct ScriptRun : ::testing::Test {
    test::CommandResult script(const std::string& file) {
        // The pieces are joined into one command line, so each literal that follows a value begins
        // with a space; without it the option would run into the path before it.
        return test::run_command(std::string(MOWMAZE_BINARY) +
                                 " --headless --seed 1 --scene GamePlay --data-dir " + dir.str() +
                                 " --script " + file);
    }
    // The script on standard input.
    test::CommandResult inline_script(const std::string& text) {
        std::filesystem::path f = dir / "inline.script";
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before the binary reads it. Opening it also truncates, so a loop can call this
        // repeatedly and reuse one file.
        std::ofstream(f) << text;
        return test::run_command(std::string(MOWMAZE_BINARY) +
                                 " --headless --seed 1 --scene GamePlay --data-dir " + dir.str() +
                                 " --script - < " + f.string());
    }
    // A plain substring search over the whole output: it shows that the text was printed, not
    // where or in what order.
    bool says(const test::CommandResult& r, const std::string& text) {
        return r.output.find(text) != std::string::npos;
    }
    // Holds both the run's data and inline.script. Runs made within one test share it, so a value
    // stored by one run is there for the next.
    test::TempDir dir{"mowmaze-script"};
};

// The dash scripts print between a failed line and what was found.
const std::string kDash = " \xe2\x80\x94 ";

// Adjacent literals are joined at compile time, so the macro must expand to a string literal.
const std::string kScripts = MOWMAZE_SOURCE_DIR "/tests/scripts/";

}  // namespace

TEST_F(ScriptRun, TheRoadOfALevelPasses) {
    auto r = script(kScripts + "road_of_a_level.script");
    EXPECT_EQ(r.code, 0) << r.output;
    EXPECT_NE(r.output.find("script: 33 commands, 22 expectations, 0 failed"), std::string::npos)
        << r.output;
}

TEST_F(ScriptRun, TheSkipButtonSkipsOnTheVideosAnswerAndRestartAsksForAnInterstitial) {
    auto r = script(kScripts + "skip_level.script");
    EXPECT_EQ(r.code, 0) << r.output;
    EXPECT_NE(r.output.find("script: 23 commands, 16 expectations, 0 failed"), std::string::npos)
        << r.output;
}

TEST_F(ScriptRun, TheCoinStoresRewardButtonPaysOnTheAnswerAndCountsItsCoolDown) {
    auto r = script(kScripts + "coin_store_reward.script");
    EXPECT_EQ(r.code, 0) << r.output;
    EXPECT_NE(r.output.find("script: 24 commands, 18 expectations, 0 failed"), std::string::npos)
        << r.output;
}

TEST_F(ScriptRun, TheMowerFacesTheWayItSlides) {
    auto r = script(kScripts + "mower_heading.script");
    EXPECT_EQ(r.code, 0) << r.output;
    EXPECT_NE(r.output.find("script: 16 commands, 10 expectations, 0 failed"), std::string::npos)
        << r.output;
}

TEST_F(ScriptRun, AWrongExpectationFailsWithItsLine) {
    auto r = script(kScripts + "wrong_expectation.script");
    EXPECT_EQ(r.code, 1) << r.output;
    EXPECT_NE(
        r.output.find(
            "FAIL line 2: expect text LevelLabel Level : 7 \xe2\x80\x94 it reads \"Level : 1\""),
        std::string::npos)
        << r.output;
    EXPECT_NE(r.output.find("FAIL line 3: press ContinueButton \xe2\x80\x94 no active object named "
                            "\"ContinueButton\""),
              std::string::npos)
        << r.output;
    EXPECT_NE(r.output.find("script: 3 commands, 3 expectations, 2 failed"), std::string::npos);
}

TEST_F(ScriptRun, AMalformedLineStopsBeforeAnythingRuns) {
    auto r = script(kScripts + "malformed.script");
    EXPECT_EQ(r.code, 2) << r.output;
    EXPECT_NE(r.output.find("line 4: unknown command \"frobnicate\""), std::string::npos)
        << r.output;
    EXPECT_EQ(r.output.find("script:"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(dir / "settings.db"));  // not even the set ran

    struct Case {
        const char* line;
        const char* says;
    };
    for (const Case& c :
         {Case{"wait soon", "wait needs seconds"},
          Case{"push sideways", "push needs left, right, up or down"},
          Case{"push up soon", "push: bad seconds"}, Case{"push up -1", "push: bad seconds"},
          Case{"push up 1 2", "push needs left, right, up or down"},
          Case{"press", "press needs an object name"},
          Case{"expect store savelevel", "expect store needs a key and a value"},
          Case{"set int savelevel 1.5", "set int: not an integer"},
          Case{"expect active PlayButton maybe", "needs a name and true or false"},
          Case{"key f1", "key needs space, escape, home, backspace, enter, tab or f3"},
          Case{"expect colour PlayButton", "unknown expectation \"colour\""}}) {
        auto m = inline_script(std::string("# comment\n\n") + c.line + "\n");
        EXPECT_EQ(m.code, 2) << c.line;
        EXPECT_NE(m.output.find(std::string("line 3: ")), std::string::npos) << m.output;
        EXPECT_NE(m.output.find(c.says), std::string::npos) << m.output;
    }
}

TEST_F(ScriptRun, MessagesKeysStoreAndDump) {
    auto r = inline_script(
        "set string greeting hello  there\n"
        "expect store greeting hello  there\n"
        "set float Music 0.25\n"
        "expect store Music 0.25\n"
        "message Nobody Ping x\n"
        "expect log no active object named \"Nobody\"\n"
        "message LevelPaths NoSuchMethod x\n"
        "expect log has no method \"NoSuchMethod\"\n"
        "message LevelPaths GameStart ignored\n"
        "expect active Loading true\n"
        "expect interactable SkipButton true\n"
        "timescale 0\n"
        "wait 5\n"
        "expect active SkipButton false\n"
        "timescale 1\n"
        "wait 5.5\n"
        "expect interactable SkipButton true\n"
        "key escape\n"
        "screenshot shot.png\n"
        "dump\n");
    EXPECT_EQ(r.code, 1) << r.output;  // one expectation is meant to fail: see below
    // The skip button is hidden at first, so the first interactable check fails...
    EXPECT_NE(
        r.output.find(
            "FAIL line 11: expect interactable SkipButton true \xe2\x80\x94 no active object"),
        std::string::npos)
        << r.output;
    EXPECT_NE(r.output.find("script: 20 commands, 8 expectations, 1 failed"), std::string::npos)
        << r.output;
    EXPECT_NE(r.output.find("line 19: screenshot shot.png: no renderer in headless mode"),
              std::string::npos);
    // Escape left the level for the menu: SKIP went with the HUD.
    EXPECT_NE(r.output.find(
                  "{\"active\":false,\"interactable\":false,\"path\":\"Canvas/Hud/SkipButton\"}"),
              std::string::npos)
        << r.output.substr(0, 3000);
    EXPECT_NE(r.output.find("\"path\":\"Canvas/LevelLabels/LevelLabel\",\"text\":\"Level : 1\""),
              std::string::npos);
}

// A refused press is reported as a failed check and the script continues, which is how three
// refusals can show up in one run.
TEST_F(ScriptRun, PressesAPlayerCouldNotMakeFailAndChangeNothing) {
    auto r = script(kScripts + "refused_presses.script");
    EXPECT_EQ(r.code, 1) << r.output;
    // Home lies under the win panel, out of use there with the whole HUD; Restart is locked
    // from the win until the next build.
    EXPECT_TRUE(says(r, "FAIL line 8: press HomeButton" + kDash + "the button is not interactable"))
        << r.output;
    EXPECT_TRUE(
        says(r, "FAIL line 11: press RestartButton" + kDash + "the button is not interactable"))
        << r.output;
    EXPECT_TRUE(
        says(r, "FAIL line 17: press RestartButton" + kDash + "the button is not interactable"))
        << r.output;
    // Only those three: nothing they would have done happened, and the last press passes.
    EXPECT_TRUE(says(r, "script: 17 commands, 11 expectations, 3 failed")) << r.output;
}

TEST_F(ScriptRun, ATimedPushHoldsAndStoreValuesCompareByTheirType) {
    auto r = script(kScripts + "timed_push_and_store.script");
    EXPECT_EQ(r.code, 1) << r.output;
    // Floats are equal within a millionth (relative); ints and strings exactly, as stored.
    for (const std::string& fail :
         {"FAIL line 13: expect store Music 0.2501" + kDash + "found float 0.25",
          "FAIL line 16: expect store savelevel 3.0" + kDash + "found int 3",
          "FAIL line 17: expect store savelevel three" + kDash + "found int 3",
          "FAIL line 20: expect store greeting 5.0" + kDash + "found string \"5\"",
          "FAIL line 22: expect store savelevel absent" + kDash + "the key is present",
          "FAIL line 23: expect store nothing 0" + kDash + "the key is absent"})
        EXPECT_TRUE(says(r, fail)) << fail << "\n" << r.output;
    // The push without seconds moved nothing; the timed one won the level.
    EXPECT_TRUE(says(r, "script: 20 commands, 14 expectations, 6 failed")) << r.output;
}

TEST_F(ScriptRun, LogExpectationsReadOnFromTheLineFound) {
    // Play hides the menu's banner, logging "关闭横幅/HideBanner" and then "True" in one
    // frame; the menu shows it again with "显示横幅/ShowBanner:0" and then "False".
    auto r = inline_script(
        "press PlayButton\n"
        "expect log HideBanner\n"
        "expect log no such line\n"
        "expect log True\n"
        "wait 2\n"
        "key escape\n"
        "expect log ShowBanner:0\n"
        "expect no log False\n");
    EXPECT_EQ(r.code, 1) << r.output;
    // Line 4 finds the line after the one line 2 found, and the miss between skipped nothing.
    EXPECT_TRUE(says(r, "FAIL line 3: expect log no such line" + kDash +
                            "no such line after the last line found"))
        << r.output;
    EXPECT_TRUE(says(r, "FAIL line 8: expect no log False" + kDash + "it was logged: \"False\""))
        << r.output;
    EXPECT_TRUE(says(r, "script: 8 commands, 6 expectations, 2 failed")) << r.output;
}

TEST_F(ScriptRun, APressOnTheWinCardWaitsUntilTheCardIsOnTheScreen) {
    auto r = inline_script(
        "press PlayButton\n"
        "wait 2\n"
        "push up\n"
        "frames 2\n"
        "expect active WinPanel true\n"
        "press ContinueButton\n"
        "expect store levelreward absent\n"
        "wait 0.5\n"
        "press ContinueButton\n"
        "expect store levelreward 100\n");
    EXPECT_EQ(r.code, 1) << r.output;
    // The card starts a screen below its place: two frames in, Continue is still below the
    // bottom edge, where the win panel's dim does not cover it.
    EXPECT_TRUE(says(r, "FAIL line 6: press ContinueButton" + kDash + "the button's centre (270, "))
        << r.output;
    EXPECT_TRUE(says(r, ") is off the 540x960 screen")) << r.output;
    EXPECT_TRUE(says(r, "script: 10 commands, 6 expectations, 1 failed")) << r.output;
}

TEST(ScriptDocs, TheCommandTableIsTheLanguagesOwn) {
    // docs/scripts.md lists the commands as the language's table has them, row for row.
    std::ifstream in(MOWMAZE_SOURCE_DIR "/docs/scripts.md");
    ASSERT_TRUE(in);
    std::vector<std::string> rows;
    bool inside = false;
    for (std::string line; std::getline(in, line);) {
        if (line == "| Command | Effect |") {
            inside = true;
            std::getline(in, line);  // the rule under the header
            continue;
        }
        if (!inside) continue;
        if (line.empty() || line[0] != '|') break;
        rows.push_back(line);
    }
    std::vector<std::string> want = app::script_command_rows();
    std::string table;
    for (const std::string& r : want)
        table += r + "\n";
    EXPECT_EQ(rows, want) << "the table the language has:\n" << table;
}
