// mowmaze-levels through the real binary: the shipped levels verify and are exactly what
// the generator makes; broken images are refused with their names.
#include <gtest/gtest.h>
#include <filesystem>
#include <fstream>

#include "platform/texture.h"
#include "tests/support/run_command.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

test::CommandResult tool(const std::string& args) {
    return test::run_command(std::string(MOWMAZE_LEVELS_BINARY) + " " + args);
}

// Binary mode keeps the bytes as they are, so two PNGs compare byte for byte. A file that cannot
// be opened reads as an empty string.
std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

TEST(LevelsTool, ShippedLevelsVerifyAndAreWhatTheGeneratorMakes) {
    test::CommandResult v = tool(std::string("verify ") + MOWMAZE_SOURCE_DIR "/assets/levels");
    EXPECT_EQ(v.code, 0) << v.output;
    EXPECT_NE(v.output.find("250 levels verified"), std::string::npos) << v.output;
    EXPECT_NE(v.output.find("level000.png: 3 grass, 2 stops, solved in 1 slides"),
              std::string::npos);

    test::TempDir out("mowmaze-levels");
    test::CommandResult g = tool("generate " + out.path().string());
    ASSERT_EQ(g.code, 0) << g.output;
    // The walk is over the shipped files, so each needs a generated twin of the same name. A
    // missing twin reads as empty and shows up as a difference.
    for (const auto& e : fs::directory_iterator(MOWMAZE_SOURCE_DIR "/assets/levels"))
        EXPECT_EQ(slurp(e.path()), slurp(out.path() / e.path().filename()))
            << e.path().filename() << " differs from what the generator makes";
}

TEST(LevelsTool, SolvePrintsSlidesThatCutEverything) {
    test::CommandResult s =
        tool(std::string("solve ") + MOWMAZE_SOURCE_DIR "/assets/levels/level002.png");
    EXPECT_EQ(s.code, 0) << s.output;
    EXPECT_EQ(s.output, "down left up\n");
}

TEST(LevelsTool, BrokenLevelsAreRefusedByName) {
    test::TempDir dir("mowmaze-levels");
    // Three levels are numbered 000 to 002. Level 0 stays untouched, which is why the summary
    // below says 2 of 3.
    ASSERT_EQ(tool("generate " + dir.path().string() + " --count 3").code, 0);
    // Level 1 gets a second red pixel, level 2 is not a PNG at all.
    std::string error;
    auto img = platform::Texture::read_png(dir.path() / "level001.png", error);
    ASSERT_TRUE(img) << error;
    // The generated image already has one red pixel, so painting this corner makes the 2 that the
    // message counts.
    img->set_pixel(0, 0, platform::Color::red());
    ASSERT_TRUE(img->write_png(dir.path() / "level001.png", error));
    std::ofstream(dir.path() / "level002.png") << "not an image";

    // One bad level must not end the run: both failures are named before the summary, and the exit
    // code is 1.
    test::CommandResult v = tool("verify " + dir.path().string());
    EXPECT_EQ(v.code, 1) << v.output;
    EXPECT_NE(v.output.find("level001.png: FAIL: has 2 red pixels"), std::string::npos) << v.output;
    EXPECT_NE(v.output.find("level002.png: FAIL:"), std::string::npos) << v.output;
    EXPECT_NE(v.output.find("2 of 3 levels failed"), std::string::npos) << v.output;

    // Exit code 1 means the input failed, 2 that the subcommand itself is unknown.
    EXPECT_EQ(tool("solve " + (dir.path() / "missing.png").string()).code, 1);
    EXPECT_EQ(tool("frobnicate x").code, 2);
}
