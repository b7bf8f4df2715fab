// Authored content of the wrong shape through the real loaders: the play scene opened over a
// temporary folder of bad level images, colour pairs, cutter models or field-of-view lines.
// Each gives an error line naming the file and the entry, and the game still plays.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/game_fixture.h"

namespace {

using test::GameFixture;

// A real PNG of w x h: wall everywhere but a corridor along the bottom row, the start at
// its left end.
void write_level(const std::filesystem::path& file, int w, int h, int corridor = 3) {
    // Rows run from the top down, so the corridor goes into index h - 1 and h must be at least 1.
    // With w = 5 and the default corridor of 3 the bottom row reads "S..##".
    std::vector<std::string> rows(h, std::string(w, '#'));
    // The second bound clips a corridor longer than the image. The start cell holds no grass, so a
    // corridor of n cells leaves n - 1 to mow, which is where the tests' grass counts come from.
    for (int x = 0; x < corridor && x < w; ++x)
        rows[h - 1][x] = x == 0 ? 'S' : '.';
    std::string error;
    // A failed assertion here returns from this helper alone; the calling test is marked failed
    // but runs on.
    ASSERT_TRUE(test::level_drawing(rows)->write_png(file, error)) << error;
}

// A PNG header asking for w x h pixels, with an empty image-data chunk and no pixels at all.
void write_png_header(const std::filesystem::path& file, uint32_t w, uint32_t h) {
    // This writes the PNG by hand because an encoder would need real pixels, and the sizes asked
    // for here run to a gigabyte of them.
    std::string out("\x89PNG\r\n\x1a\n", 8);
    auto be32 = [&](uint32_t v) {
        // PNG numbers are big-endian, so the top byte goes first: 16384 (0x4000) is written as 00
        // 00 40 00.
        for (int s = 24; s >= 0; s -= 8)
            out.push_back(static_cast<char>((v >> s) & 0xff));
    };
    // A chunk is length, type, data and checksum. The length counts the data alone while the
    // checksum covers type and data, so the two are joined in body before the crc is taken. The
    // checksums have to be right, or a decoder could reject the file for damage instead of for its
    // size.
    auto chunk = [&](const std::string& type, const std::string& data) {
        be32(static_cast<uint32_t>(data.size()));
        std::string body = type + data;
        out += body;
        be32(static_cast<uint32_t>(
            crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()))));
    };
    std::string ihdr;
    for (uint32_t v : {w, h})
        for (int s = 24; s >= 0; s -= 8)
            ihdr.push_back(static_cast<char>((v >> s) & 0xff));
    // The explicit length of 5 keeps the zero bytes; without it the string would end after the
    // second byte and the header would fall short of the 13 bytes (4 + 4 + 5) that IHDR must have.
    ihdr += std::string("\x08\x06\x00\x00\x00", 5);  // 8-bit RGBA, not interlaced
    chunk("IHDR", ihdr);
    chunk("IDAT", "");
    chunk("IEND", "");
    // The stream is a temporary, so the file is flushed and closed by the end of this statement,
    // before anything reads it.
    std::ofstream(file, std::ios::binary) << out;
}

// Tests that mount the folder at the root write one broken file themselves and copy the other two
// from the build's assets, so that the errors they count come from the broken file.
void copy_asset(const std::string& name, const std::filesystem::path& dir) {
    std::filesystem::copy_file(std::filesystem::path(MOWMAZE_BUILD_DIR "/assets") / name,
                               dir / name, std::filesystem::copy_options::overwrite_existing);
}

// Each test follows one order: write files into the folder, mount it, call reopen() so that the
// loaders read it, check the log, then play() to build the level. A mount made after reopen()
// would come too late for the start-up checks.
class AuthoredAssets : public GameFixture {
  protected:
    // Opens the play scene again, now reading the temporary folder's files.
    void reopen() {
        // Messages from before this opening are dropped, so the exact error counts in the tests
        // cover the temporary files alone.
        log.clear();
        engine.open_scene_now(*engine.scene_index(scenes::kGamePlay));
        frames(2);
    }
    // The parts of the mower's blade (the selected cutter's model, drawn).
    std::vector<platform::GameObject*> blade_parts() {
        // The result is empty both for a mower without a blade and for no mower at all, so a
        // caller expecting 0 parts must first assert that there is a mower.
        std::vector<platform::GameObject*> out;
        platform::GameObject* m = mower();
        if (!m) return out;
        // The mower has its renderers in one tree; the object name "Part" is what tells the
        // blade's pieces from the rest.
        for (auto* r : m->get_components_in_children<platform::MeshRenderer>())
            if (r->game_object().name() == "Part") out.push_back(&r->game_object());
        return out;
    }
    // folder_ must stay declared before dir_: members are initialised in order of declaration, and
    // dir_ refers to a path that folder_ owns.
    test::TempDir folder_{"mowmaze-assets"};
    const std::filesystem::path& dir_ = folder_.path();
};

// --- Level images ------------------------------------------------------------------------

struct ImageCase {
    const char* what;
    int width, height;
    bool header_only;  // a bare header, no pixels
    bool plays;
};

// The parameter comes through WithParamInterface because GameFixture already brings in the gtest
// Test base; TestWithParam would add a second one.
class LevelImages : public AuthoredAssets, public ::testing::WithParamInterface<ImageCase> {};

// The bad image is level 0, the one play() builds. The log is checked twice, before and after
// play(), to show that the size is judged at the build and not while the folder is listed.
TEST_P(LevelImages, AnImageLargerThanTheGridIsRefusedWhenItsLevelIsBuilt) {
    const ImageCase& c = GetParam();
    std::filesystem::path file = dir_ / "level000.png";
    if (c.header_only)
        write_png_header(file, c.width, c.height);
    else
        write_level(file, c.width, c.height);
    write_level(dir_ / "level001.png", 5, 5);
    std::ofstream(dir_ / "fov.txt") << "55\n55\n";
    engine.resources().mount("levels", dir_);
    reopen();
    EXPECT_EQ(log.errors(), 0) << "the images are only read when their level is built";
    play();
    const std::string size = std::to_string(c.width) + "x" + std::to_string(c.height);
    if (c.plays) {
        EXPECT_EQ(log.errors(), 0);
        ASSERT_TRUE(mower());
        // The default corridor has three cells, the start and two of grass.
        EXPECT_EQ(grass_left(), 2);
        // The corridor runs right from its left end, so this is the one way the mower can slide.
        EXPECT_TRUE(push(test::Stick::Right));
    } else {
        // The message must give the level, the full path and the size found, so that whoever drew
        // the image can find it. For 21 x 30 the size part reads "21x30".
        EXPECT_TRUE(log.contains("level 0: " + (dir_ / "level000.png").string() + ": an image of " +
                                 size + " pixels, at most 20x30 is read"))
            << c.what;
        // A refused level leaves nothing half built: neither a mower nor any grass.
        EXPECT_EQ(mower(), nullptr);
        EXPECT_TRUE(grass_cells().empty());
    }
}

// The sizes bracket the 20x30 limit, one past it on each axis in turn. 16384 x 16384 at four bytes
// a pixel is exactly 1 GiB, so that case also needs the refusal to come from the header, before
// pixels are decoded.
INSTANTIATE_TEST_SUITE_P(Sizes, LevelImages,
                         ::testing::Values(ImageCase{"the grid exactly", 20, 30, false, true},
                                           ImageCase{"one column too many", 21, 30, false, false},
                                           ImageCase{"one row too many", 20, 31, false, false},
                                           ImageCase{"a 1 GiB header", 16384, 16384, true, false},
                                           ImageCase{"a header past the decoder's limit", 100000,
                                                     30, true, false}),
                         [](const auto& info) {
                             std::string n = info.param.what;
                             // gtest allows only letters, digits and underscores in a parameter's
                             // name, so "a 1 GiB header" becomes "a_1_GiB_header". Two
                             // descriptions must not turn into the same name. The cast is there
                             // because isalnum is undefined for negative char values.
                             for (char& ch : n)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return n;
                         });

TEST_F(AuthoredAssets, ALevelIsReadFromItsFileWhenItIsBuilt) {
    // This first drawing has one grass cell and its replacement has four, so the count at the end
    // tells which of the two was built.
    write_level(dir_ / "level000.png", 5, 5, 2);
    engine.resources().mount("levels", dir_);
    reopen();
    // Changed after start-up, before Play: the build shows the file as it is now.
    write_level(dir_ / "level000.png", 6, 5, 5);
    play();
    ASSERT_TRUE(mower());
    EXPECT_EQ(grass_left(), 4);
}

TEST_F(AuthoredAssets, AMissingLevelFileInTheListIsReportedAndEndsTheList) {
    // Number 6 is left out on purpose: files 0 to 5 make the list, and 7 is the one file reported
    // as left out.
    for (int i : {0, 1, 2, 3, 4, 5, 7})
        write_level(dir_ / ("level00" + std::to_string(i) + ".png"), 5, 5);
    std::ofstream(dir_ / "fov.txt") << "55\n55\n55\n55\n55\n55\n55\n55\n";
    engine.resources().mount("levels", dir_);
    // Levels count from 0, so a saved 6 is the first index past a list that ends at 5.
    store().set_int("savelevel", 6);
    reopen();
    EXPECT_EQ(log.errors(), 1);
    EXPECT_TRUE(log.contains(
        "levels: level006.png is missing; the 1 level files numbered after it are left out"));
    // Six levels: a player past the sixth has finished the game.
    play();
    EXPECT_TRUE(active("AllLevelsCompletePanel"));
}

// --- The field-of-view table ---------------------------------------------------------------

struct FovCase {
    const char* line;
    float fov;
    // True when the line must be reported, in which case fov holds the default of 55.
    bool error;
};

class FovLines : public AuthoredAssets, public ::testing::WithParamInterface<FovCase> {};

TEST_P(FovLines, ALineThatIsNoFieldOfViewIsReportedAndTheDefaultUsed) {
    const FovCase& c = GetParam();
    write_level(dir_ / "level000.png", 5, 5);
    // The added newline makes the "" case one empty line and not an empty file.
    std::ofstream(dir_ / "fov.txt") << c.line << "\n";
    engine.resources().mount("levels", dir_);
    reopen();
    // Comparing with c.error checks both ways: a good line must not give this message either.
    EXPECT_EQ(log.contains("levels/fov.txt: line 1 \"" + std::string(c.line) +
                           "\" is not a field of view of 1 to 179 degrees; 55 is used"),
              c.error);
    EXPECT_EQ(log.errors(), c.error ? 1 : 0);
    play();
    // Exact comparison works because whole numbers such as 40 and 55 have exact float values.
    EXPECT_EQ(camera().field_of_view, c.fov);
    EXPECT_TRUE(mower());
}

// A table of a thousand bad lines, one of them ten thousand characters long, for a few
// levels: a handful of bad lines are named, each cut short, the rest counted in one line, and
// the lines past the last level are ignored with one more.
TEST_F(AuthoredAssets, AFovTableOfManyBadLinesGivesAFewShortLines) {
    for (int i = 0; i < 3; ++i)
        write_level(dir_ / ("level00" + std::to_string(i) + ".png"), 5, 5);
    {
        // The enclosing block closes the stream, so the whole table is on disk before reopen()
        // reads it.
        std::ofstream out(dir_ / "fov.txt");
        out << std::string(10000, 'x') << "\n";
        for (int i = 0; i < 1000; ++i)
            out << "not a number\n";
    }
    engine.resources().mount("levels", dir_);
    reopen();
    EXPECT_EQ(log.count("is not a field of view"), 3);  // the first three lines are the levels'
    // The table has 1 + 1000 lines for three levels, which leaves 998 over.
    EXPECT_EQ(log.count("levels/fov.txt: 998 lines past the last level's are ignored"), 1);
    // The ten-thousand-character line is among those named, so this bound fails unless its text is
    // cut short.
    for (const auto& line : log.lines())
        EXPECT_LT(line.text.size(), 200u) << line.text.substr(0, 80);
    play();
    EXPECT_EQ(camera().field_of_view, 55);

    // Past the named few, the other bad lines are counted.
    std::ofstream(dir_ / "fov.txt") << std::string(8, '\n') << "55\n";
    // Nine levels now match nine lines, eight empty and then "55", so no line is past the last
    // level.
    for (int i = 3; i < 9; ++i)
        write_level(dir_ / ("level00" + std::to_string(i) + ".png"), 5, 5);
    log.clear();
    reopen();
    // Of the eight bad lines five are named one by one, and the remaining 3 go into the summary
    // checked next.
    EXPECT_EQ(log.count("is not a field of view"), 5);
    EXPECT_EQ(log.count("levels/fov.txt: 3 more lines are not fields of view; 55 is used for them"),
              1);
}

// Trailing white space is accepted, including the \r of a Windows line ending, but other trailing
// text is not. 0 and 180 lie just outside the range of 1 to 179.
INSTANTIATE_TEST_SUITE_P(Lines, FovLines,
                         ::testing::Values(FovCase{"40", 40, false}, FovCase{"40 ", 40, false},
                                           FovCase{"40\r", 40, false}, FovCase{"40abc", 55, true},
                                           FovCase{"abc", 55, true}, FovCase{"", 55, true},
                                           FovCase{"180", 55, true}, FovCase{"0", 55, true},
                                           FovCase{"99999999999", 55, true}));

// --- Colour pairs ----------------------------------------------------------------------------

struct JsonCase {
    const char* text;
    std::vector<const char*> errors;  // fragments, each in its own error line
};

class ColourPairs : public AuthoredAssets, public ::testing::WithParamInterface<JsonCase> {};

TEST_P(ColourPairs, APairOfTheWrongShapeIsReportedAndTheGamePlaysOn) {
    const JsonCase& c = GetParam();
    std::ofstream(dir_ / "colors.json") << c.text;
    copy_asset("cutters.json", dir_);
    copy_asset("products.json", dir_);
    engine.resources().mount("", dir_);
    reopen();
    // Each fragment must match exactly one line and the total must equal their number, so together
    // the two checks rule out repeated reports and unexpected errors.
    for (const char* e : c.errors)
        EXPECT_EQ(log.count(e), 1) << e;
    EXPECT_EQ(log.errors(), static_cast<int>(c.errors.size()));
    play();
    ASSERT_TRUE(mower());
    // Every pair the game draws from is a built-in one here: light green and red.
    std::optional<platform::Color> grass = grass_colour();
    // The colour is optional, so it must be known to be there before it is dereferenced below.
    ASSERT_TRUE(grass);
    EXPECT_TRUE(*grass == (platform::Color{0.5f, 0.9f, 0.5f, 1}) ||
                *grass == platform::Color::red());
    // The test draws no level of its own and so does not assume which way is open; the pushes stop
    // at the first that succeeds.
    EXPECT_TRUE(push(test::Stick::Up) || push(test::Stick::Right) || push(test::Stick::Left) ||
                push(test::Stick::Down));
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, ColourPairs,
    ::testing::Values(
        JsonCase{R"([{"a":"#FFFFFF","b":"#000000"}])",
                 {R"(colors.json: expected an object with a list "pairs")"}},
        JsonCase{"5", {R"(colors.json: expected an object with a list "pairs")"}},
        JsonCase{R"({"pairs":{"a":"#FFFFFF"}})",
                 {R"(colors.json: expected an object with a list "pairs")"}},
        JsonCase{R"({"colours":[]})", {R"(colors.json: expected an object with a list "pairs")"}},
        JsonCase{R"({"pairs":[{"a":5}]})", {"colors.json: pair 0 is not two colours"}},
        JsonCase{R"({"pairs":[5, "#FFFFFF", null]})",
                 {"colors.json: pair 0 is not", "colors.json: pair 1 is not",
                  "colors.json: pair 2 is not"}},
        JsonCase{R"({"pairs":[{"a":"#FF0000"}]})", {"colors.json: pair 0 is not two colours"}},
        JsonCase{R"({"pairs":[{"a":"#FF0000","b":"#00FF00"},{"a":"red","b":[1,0,0]}]})",
                 {"colors.json: pair 1 is not two colours"}},
        JsonCase{R"({"pairs":[)", {"colors.json: not valid JSON"}},
        JsonCase{R"({"pairs":[],"safe_pairs":[{"a":"#FF0000","b":"#0000FF"},{"a":1}]})",
                 {"colors.json: colour-blind pair 1 is not two colours"}},
        JsonCase{R"({"pairs":[],"safe_pairs":7})",
                 {R"(colors.json: expected an object with a list "safe_pairs")"}}));

// --- Cutter models ---------------------------------------------------------------------------

constexpr const char* kGoodPart =
    R"({"mesh":"cube","position":[0,0.1,0],"scale":[1,0.1,1],"color":"#123456"})";

// The fields are pasted in as raw JSON after a comma, so they must not be empty or end in a comma.
// Passing "parts":[] gives {"cutters":[{"name":"Classic","parts":[]}]}.
std::string classic(const std::string& fields) {
    return R"({"cutters":[{"name":"Classic",)" + fields + "}]}";
}

struct CutterCase {
    // An owning string, unlike the literal in JsonCase, because classic() puts these texts
    // together at run time.
    std::string text;
    std::vector<std::string> errors;  // fragments, each in its own error line
    size_t parts;                     // of the Classic blade the mower wears
};

class CutterModels : public AuthoredAssets, public ::testing::WithParamInterface<CutterCase> {};

TEST_P(CutterModels, AModelOfTheWrongShapeIsReportedAndTheMowerStillPlays) {
    const CutterCase& c = GetParam();
    std::ofstream(dir_ / "cutters.json") << c.text;
    copy_asset("colors.json", dir_);
    copy_asset("products.json", dir_);
    engine.resources().mount("", dir_);
    reopen();
    for (const std::string& e : c.errors)
        EXPECT_EQ(log.count(e), 1) << e;
    // Besides, the cutter table names every cutter left without a model.
    EXPECT_EQ(log.errors() - log.count("has no model in cutters.json"),
              static_cast<int>(c.errors.size()));
    play();
    ASSERT_TRUE(mower());
    std::vector<platform::GameObject*> parts = blade_parts();
    // A part without a known mesh is dropped and the rest are kept: four listed with three of them
    // bad leave 1.
    EXPECT_EQ(parts.size(), c.parts);
    // Each part expected to survive is written with "#123456", so this shows that the blade came
    // from the test's file and not from the shipped model.
    for (platform::GameObject* p : parts)
        EXPECT_EQ(colour_of(*p), platform::Color::from_bytes(0x12, 0x34, 0x56, 255));
}

// How much is lost depends on where the fault lies. A bad price still leaves the model, and a part
// with a bad position, scale or rotation is reported once for each yet still drawn, while "parts"
// that is no list leaves the mower with no blade parts.
INSTANTIATE_TEST_SUITE_P(
    Shapes, CutterModels,
    ::testing::Values(
        CutterCase{R"([{"name":"Classic"}])",
                   {R"(cutters.json: expected an object with a list "cutters")"},
                   0},
        CutterCase{R"({"cutters":"Classic"})",
                   {R"(cutters.json: expected an object with a list "cutters")"},
                   0},
        CutterCase{R"({"cutters":[5, {"name":5}, {"parts":[]}]})",
                   {"cutters.json: cutter 0 has no name", "cutters.json: cutter 1 has no name",
                    "cutters.json: cutter 2 has no name"},
                   0},
        CutterCase{classic(R"("price":"free","parts":[)" + std::string(kGoodPart) + "]"),
                   {"cutters.json: cutter 0 (Classic): the price is not a whole number"},
                   1},
        CutterCase{classic(R"("price":1e300,"parts":[)" + std::string(kGoodPart) + "]"),
                   {"cutters.json: cutter 0 (Classic): the price is not a whole number"},
                   1},
        CutterCase{classic(R"("parts":[5, {"mesh":"cube","color":5}, {"mesh":7,"color":"#fff"},)" +
                           std::string(kGoodPart) + "]"),
                   {"cutters.json: cutter 0 (Classic): part 0 has no known mesh",
                    "cutters.json: cutter 0 (Classic): part 1 has no known mesh",
                    "cutters.json: cutter 0 (Classic): part 2 has no known mesh"},
                   1},
        CutterCase{classic(R"("parts":[{"mesh":"cube","color":"#123456","position":[1e300,0,0],)"
                           R"("scale":"big","rotation":[0,0]}])"),
                   {R"(cutters.json: cutter 0 (Classic): part 0: "position" is not three numbers)",
                    R"(cutters.json: cutter 0 (Classic): part 0: "scale" is not three numbers)",
                    R"(cutters.json: cutter 0 (Classic): part 0: "rotation" is not three numbers)"},
                   1},
        CutterCase{classic(R"("parts":{"mesh":"cube"})"),
                   {R"(cutters.json: cutter 0 (Classic): "parts" is not a list)"},
                   0}));

}  // namespace
