// The mowmaze command line, through the real binary and through the parser.
#include <gtest/gtest.h>
#include <filesystem>

#include "app/options.h"
#include "platform/texture.h"
#include "tests/support/run_command.h"

namespace {
test::CommandResult run(const std::string& args) {
    return test::run_command(std::string(MOWMAZE_BINARY) + " " + args);
}
}  // namespace

TEST(CommandLine, HeadlessRunStopsAtItsLimit) {
    char tmpl[] = "/tmp/mowmaze-cli-XXXXXX";
    std::string dir = mkdtemp(tmpl);
    test::CommandResult r = run("--headless --frames 90 --seed 3 --data-dir " + dir);
    EXPECT_EQ(r.code, 0) << r.output;
    EXPECT_NE(r.output.find("90 frames"), std::string::npos) << r.output;
    EXPECT_TRUE(std::filesystem::exists(dir + "/settings.db"));

    r = run("--headless --seconds 1.5 --data-dir " + dir);
    EXPECT_EQ(r.code, 0) << r.output;
    EXPECT_NE(r.output.find("90 frames"), std::string::npos) << r.output;
    std::filesystem::remove_all(dir);
}

TEST(CommandLine, BadInputIsRefusedWithUsage) {
    struct Case {
        const char* args;
        int code;
        const char* says;
    };
    for (const Case& c :
         {Case{"--bogus", 2, "unknown option --bogus"},
          Case{"--headless --frames", 2, "--frames needs a value"},
          Case{"--headless --frames ten", 2, "is not a frame count"},
          Case{"--headless --frames -1", 2, "is not a frame count"},
          Case{"--headless --seconds nan", 2, "is not a number of seconds"},
          Case{"--headless --seed 4294967296", 2, "is not a seed"},
          Case{"--headless --frames 1 --seconds 1", 2, "cannot be used together"},
          Case{"--headless --frames 1 --data-dir /proc/version/x", 1, "cannot use data folder"}}) {
        test::CommandResult r = run(c.args);
        EXPECT_EQ(r.code, c.code) << c.args << "\n" << r.output;
        EXPECT_NE(r.output.find(c.says), std::string::npos) << c.args << "\n" << r.output;
        if (c.code == 2) {
            EXPECT_NE(r.output.find("usage: mowmaze"), std::string::npos);
        }
    }
}

TEST(CommandLine, ParserReadsEveryOption) {
    app::ParsedOptions p =
        app::parse_options({"--headless", "--seconds", "2.5", "--data-dir", "d", "--seed", "9"});
    ASSERT_EQ(p.error, "");
    EXPECT_TRUE(p.options.headless);
    EXPECT_EQ(p.options.seconds, 2.5);
    EXPECT_EQ(p.options.data_dir, std::filesystem::path("d"));
    EXPECT_EQ(p.options.seed, 9u);
    EXPECT_FALSE(p.options.frames);
}

TEST(CommandLine, WindowWithoutADisplayIsAClearError) {
    test::CommandResult r =
        test::run_command(std::string("env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER ") +
                          MOWMAZE_BINARY + " --frames 1 --data-dir /tmp/mowmaze-cli-nodisplay");
    EXPECT_EQ(r.code, 1) << r.output;
    EXPECT_NE(r.output.find("SDL_VIDEODRIVER=offscreen"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("Xvfb"), std::string::npos) << r.output;
    std::filesystem::remove_all("/tmp/mowmaze-cli-nodisplay");
}

TEST(CommandLine, OffscreenAutoplayWritesAPictureOfALevelInPlay) {
    char tmpl[] = "/tmp/mowmaze-cli-shot-XXXXXX";
    std::string dir = mkdtemp(tmpl);
    std::string shot = dir + "/shot.png";
    test::CommandResult r = test::run_command(
        "env SDL_VIDEODRIVER=offscreen MESA_SHADER_CACHE_DIR=" + dir + "/cache " + MOWMAZE_BINARY +
        " --autoplay --frames 420 --screenshot " + shot + " --data-dir " + dir);
    EXPECT_EQ(r.code, 0) << r.output;
    EXPECT_NE(r.output.find("level 1 won"), std::string::npos) << r.output;
    std::string error;
    auto img = platform::Texture::read_png(shot, error);
    ASSERT_TRUE(img) << error;
    EXPECT_EQ(img->width(), 540);
    EXPECT_EQ(img->height(), 960);
    std::filesystem::remove_all(dir);
}
