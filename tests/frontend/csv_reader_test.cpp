// CSV tables: the line and cell rules, value kinds, the "^" and "$" escapes, tables read
// from real asset files, and the two components that key their rows.
#include <gtest/gtest.h>
#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <locale>

#include "frontend/CSVReader.h"
#include "frontend/ReadCSVExcel.h"
#include "frontend/ReadExcelDemo.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/log.h"

namespace fs = std::filesystem;
using frontend::CSVReader;
using frontend::CsvRow;
using frontend::CsvValue;
using Rows = std::vector<CsvRow>;
using std::string;

namespace {

// One row of the table below: `what` is printed when the comparison fails, `text` is the whole
// table as one string, and `rows` maps each header name to its cell. A name missing from an
// expected row means the column must be absent there, which differs from a column holding an empty
// string.
struct ParseCase {
    const char* what;
    string text;
    Rows rows;
};

class CsvParse : public ::testing::TestWithParam<ParseCase> {};

// Parsing needs no engine and no file, just the text. Odd shapes such as long rows, short rows and
// skipped lines are part of the format, so none of them may log an error.
TEST_P(CsvParse, RowsAsWritten) {
    platform::LogCapture log;
    EXPECT_EQ(CSVReader::parse(GetParam().text), GetParam().rows) << GetParam().what;
    EXPECT_EQ(log.errors(), 0);
}

// Two different break characters in a row count as one break, two equal ones as two: "k\r\n1\n\r2"
// gives rows 1 and 2, while "k\r\r5" has an empty line in between. Numbers may have spaces around
// them. 2147483648 is one past the largest int and becomes a float; -2147483648 still fits, and is
// spelled -2147483647 - 1 because its digits alone overflow an int literal. "inf" and "0x10" stay
// text although strtod would accept them. The byte order mark is a separate literal so that its
// last hex escape does not swallow the "a".
INSTANTIATE_TEST_SUITE_P(
    Tables, CsvParse,
    ::testing::Values(
        ParseCase{"empty text", "", {}}, ParseCase{"header only", "a,b", {}},
        ParseCase{"header and final break", "a,b\n", {}},
        ParseCase{"a final break adds no row", "a,b\n1,x\n", {{{"a", 1}, {"b", "x"}}}},
        ParseCase{"a longer row drops its extra cells", "a,b\n1,x,9", {{{"a", 1}, {"b", "x"}}}},
        ParseCase{"a shorter row lacks the later columns", "a,b,c\n1,x", {{{"a", 1}, {"b", "x"}}}},
        ParseCase{"a trailing comma is an empty last cell",
                  "a,b,c\n1,x,",
                  {{{"a", 1}, {"b", "x"}, {"c", ""}}}},
        ParseCase{"an empty first cell skips the line", "a,b\n,5\n2,y", {{{"a", 2}, {"b", "y"}}}},
        ParseCase{
            "007 is the integer 7, 2.50 the float 2.5", "a,b\n007,2.50", {{{"a", 7}, {"b", 2.5f}}}},
        ParseCase{"a comma inside double quotes does not split",
                  "a,b\n1,\"a,b\"",
                  {{{"a", 1}, {"b", "\"a,b\""}}}},
        ParseCase{"CR LF, LF CR, LF and CR are one break each",
                  "k\r\n1\n\r2\n3\r4",
                  {{{"k", 1}}, {{"k", 2}}, {{"k", 3}}, {{"k", 4}}}},
        ParseCase{"CR CR leaves an empty line, skipped", "k\r\r5", {{{"k", 5}}}},
        ParseCase{"names are kept as written", " a ,b\n1,2", {{{" a ", 1}, {"b", 2}}}},
        ParseCase{"the later of two equal names wins", "a,a\n1,2", {{{"a", 2}}}},
        ParseCase{"a byte order mark is no part of the first name",
                  "\xEF\xBB\xBF"
                  "a\n1",
                  {{{"a", 1}}}},
        ParseCase{"value kinds",
                  "k,i,j,m,big,e,f,g,t,u,v,w\n"
                  "x, 42 ,+5,-2147483648,2147483648,1e3, -1.5e-2 ,.5,12abc,inf,0x10,1 2",
                  {{{"k", "x"},
                    {"i", 42},
                    {"j", 5},
                    {"m", -2147483647 - 1},
                    {"big", 2147483648.0f},
                    {"e", 1000.0f},
                    {"f", -0.015f},
                    {"g", 0.5f},
                    {"t", "12abc"},
                    {"u", "inf"},
                    {"v", "0x10"},
                    {"w", "1 2"}}}}));

// `text_form` leaves the escapes as they are; `decode` turns "^" into a comma and "$" into a line
// break, so a cell can hold both without quotes. Numbers go through the same two calls: 0.1f must
// come out as "0.1", not with the digits of its nearest binary value.
TEST(CsvCells, DecodeUndoesTheEscapesOnTheTextForm) {
    struct Case {
        CsvValue value;
        string text, decoded;
    } cases[] = {
        {string("x^y$z"), "x^y$z", "x,y\nz"},
        {string("^^$$"), "^^$$", ",,\n\n"},
        {7, "7", "7"},
        {-12, "-12", "-12"},
        {2.5f, "2.5", "2.5"},
        {0.1f, "0.1", "0.1"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CSVReader::text_form(c.value), c.text);
        EXPECT_EQ(CSVReader::decode(c.value), c.decoded);
    }
}

// A locale whose decimal separator is the comma, built for the tests from the system's
// locale sources; the process locale changes for the test only.
TEST(CsvCells, ADecimalCommaLocaleDoesNotChangeNumbers) {
    // Must be set before the locale is requested, since the C library looks in this folder when it
    // loads one.
    setenv("LOCPATH", MOWMAZE_BUILD_DIR "/locales", 1);
    ASSERT_TRUE(std::setlocale(LC_ALL, "de_DE.UTF-8"));
    // Sets the C++ global locale as well as the C one, so a number read or written through either
    // would show the comma. The old one is kept for restoring.
    std::locale previous = std::locale::global(std::locale("de_DE.UTF-8"));
    EXPECT_EQ(std::strtod("2,5", nullptr), 2.5);  // the locale really reads a comma
    // Under this locale a plain strtod would stop at the dot and read "2.50" as 2.
    Rows rows = CSVReader::parse("a,b,c\n2.50,1.5e2,7\n");
    string form = CSVReader::text_form(0.25f);
    // The results are already held in `rows` and `form`, so the locale goes back before they are
    // checked and a failed check cannot leave it changed.
    std::locale::global(previous);
    std::setlocale(LC_ALL, "C");
    unsetenv("LOCPATH");
    EXPECT_EQ(rows, (Rows{{{"a", 2.5f}, {"b", 150.0f}, {"c", 7}}}));
    EXPECT_EQ(form, "0.25");
}

// An engine on a folder of table files.
class CsvAssets : public ::testing::Test {
  protected:
    // The scene is added and opened in the body because both calls need the finished engine. Tests
    // then create their objects in an empty open scene.
    CsvAssets() : dir(make_dir()), engine(config(dir)) { engine.open_scene_now(add_scene()); }
    ~CsvAssets() override { fs::remove_all(dir); }

    // mkdtemp writes the unique name over the X's, so the template has to be a writable array. The
    // Excel folder is made here because `write` does not create folders.
    static fs::path make_dir() {
        char tmpl[] = "/tmp/mowmaze-csv-XXXXXX";
        fs::path d = mkdtemp(tmpl);
        fs::create_directories(d / "Excel");
        return d;
    }
    static platform::EngineConfig config(const fs::path& assets) {
        platform::EngineConfig c;
        c.assets = assets;
        return c;
    }
    int add_scene() {
        return engine.add_scene("Tables", [] {});
    }
    // Binary mode keeps line breaks and raw bytes exactly as the test gives them.
    void write(const string& name, const string& text) {
        std::ofstream(dir / name, std::ios::binary) << text;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            engine.step(1.0f / 60);
    }

    // Members are built in this order: the log first, so it is already listening when the engine
    // is built, then the folder, whose path the engine's configuration takes.
    platform::LogCapture log;
    fs::path dir;
    platform::Engine engine;
};

// The caller leaves out ".csv". One column may mix kinds: 9.99 is read as a float and 19 as an
// integer.
TEST_F(CsvAssets, ReadFindsTheTableByPathWithoutExtension) {
    write("Excel/Prices.csv", "id,price\r\n1,9.99\r\n2,19\r\n");
    std::optional<Rows> rows = CSVReader::Read("Excel/Prices");
    ASSERT_TRUE(rows);
    EXPECT_EQ(*rows, (Rows{{{"id", 1}, {"price", 9.99f}}, {{"id", 2}, {"price", 19}}}));
    EXPECT_EQ(log.errors(), 0);
}

TEST_F(CsvAssets, UnreadableTablesAreAnErrorLineAndNoRows) {
    // The explicit length of 16 is needed because the bytes contain zeros, at the first of which a
    // plain literal would end.
    write("Excel/Picture.png", string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16));
    // A lone 0xE9 followed by "t" is not valid UTF-8.
    write("Excel/Latin1.csv", "name\n\xE9t\xE9\n");
    // One byte past the longest line a table may have (the longest itself is read below).
    write("Excel/Long.csv", "a,b\n1," + string(CSVReader::kMaxLineLength - 1, 'x') + "\n");
    // A path that climbs out of the assets folder gets the same answer as a missing table.
    struct Case {
        const char* path;
        const char* error;
    } cases[] = {
        {"Excel/Missing", "CSV table \"Excel/Missing\": no such text asset"},
        {"../etc/passwd", "CSV table \"../etc/passwd\": no such text asset"},
        {"Excel/Picture", "CSV table \"Excel/Picture\": not a text table"},
        {"Excel/Latin1", "CSV table \"Excel/Latin1\": not a text table"},
        {"Excel/Long", "CSV table \"Excel/Long\": line 2 is longer than 4096 bytes"},
    };
    for (const Case& c : cases) {
        // Cleared for each path, so the count of one belongs to this read alone.
        log.clear();
        EXPECT_EQ(CSVReader::Read(c.path), std::nullopt) << c.path;
        EXPECT_EQ(log.errors(), 1) << c.path;
        EXPECT_TRUE(log.contains(c.error)) << c.path;
    }
    // "1," is two bytes, so two fewer x's make a line of exactly 4096 bytes; the line break is not
    // counted. With one x more, as in Long.csv, the table is refused.
    write("Excel/Longest.csv", "a,b\n1," + string(CSVReader::kMaxLineLength - 2, 'x') + "\n");
    log.clear();
    auto longest = CSVReader::Read("Excel/Longest");
    ASSERT_TRUE(longest);
    ASSERT_EQ(longest->size(), 1u);
    EXPECT_EQ(log.errors(), 0);
}

// Keys are the text form of the parsed code, so "007" is stored under "7". Both rows with that
// code are kept in `_excelData`, but the later one replaces the earlier list.
TEST_F(CsvAssets, ReadCSVExcelKeysRowsByTheirCodeColumn) {
    write("Excel/Cutters.csv",
          "code,name,blurb,extra\n007,Classic,Red^ fast,1\n2,Turbo,Line one$Line two,2\n"
          "007,Classic II,again,3\n");
    auto& reader = platform::GameObject::create("Tables").add_component<frontend::ReadCSVExcel>();
    // An entry from before the read, to show that reading adds to the map and does not empty it.
    reader.stringList["old"] = {"kept"};
    reader.excelFile = "Excel/Cutters";
    reader.dataCodeField = "code";
    // The lists follow this order, not the header's, and "extra" is left out because it is not
    // named here.
    reader.dataKindField = {"blurb", "name"};
    ASSERT_TRUE(reader.call("ReadExcelData"));  // as a scene binding calls it
    EXPECT_EQ(reader._excelData.size(), 3u);
    using Lists = std::map<string, std::vector<string>>;
    EXPECT_EQ(reader.stringList, (Lists{{"7", {"again", "Classic II"}},
                                        {"2", {"Line one\nLine two", "Turbo"}},
                                        {"old", {"kept"}}}));
    EXPECT_EQ(log.errors(), 0);
}

// Row 2 has no third cell, so "blurb" is absent from it rather than empty. The message counts data
// rows from 1, without the header, and row 3 is never stored.
TEST_F(CsvAssets, ReadCSVExcelStopsAtARowWithoutANamedColumn) {
    write("Excel/Short.csv", "code,name,blurb\n1,One,first\n2,Two\n3,Three,third\n");
    auto& reader = platform::GameObject::create("Tables").add_component<frontend::ReadCSVExcel>();
    reader.excelFile = "Excel/Short";
    reader.dataCodeField = "code";
    reader.dataKindField = {"blurb"};
    EXPECT_FALSE(reader.ReadExcelData());
    using Lists = std::map<string, std::vector<string>>;
    EXPECT_EQ(reader.stringList, (Lists{{"1", {"first"}}}));  // rows before it stay
    EXPECT_TRUE(log.contains("ReadCSVExcel \"Excel/Short\": row 2 has no column \"blurb\""));

    // A table that cannot be read leaves the lists of the previous read in place.
    reader.excelFile = "Excel/Nothing";
    EXPECT_FALSE(reader.ReadExcelData());
    EXPECT_EQ(reader.stringList, (Lists{{"1", {"first"}}}));
}

TEST_F(CsvAssets, ReadExcelDemoWithoutTitle1IsAnError) {
    write("Excel/DemoExcel.csv", "标题,Data1,Data2\nTitle2,a,b\n");
    auto& demo = platform::GameObject::create("Demo").add_component<frontend::ReadExcelDemo>();
    // Nothing calls the component directly; it does its reading while the engine steps.
    frames(2);
    // The Title2 row is still stored: the missing title is reported without dropping what was
    // read.
    EXPECT_EQ(demo.stringList.size(), 1u);
    EXPECT_TRUE(log.contains("ReadExcelDemo \"Excel/DemoExcel\": no row has the title Title1"));
}

// The shipped demonstration table, read by the component when it starts.
TEST(CsvDemo, TheShippedTableIsReadWhenTheDemoStarts) {
    platform::LogCapture log;
    platform::EngineConfig c;
    c.assets = MOWMAZE_BUILD_DIR "/assets";
    platform::Engine engine(std::move(c));
    engine.open_scene_now(engine.add_scene("Demo", [] {}));
    auto& demo = platform::GameObject::create("Demo").add_component<frontend::ReadExcelDemo>();
    EXPECT_EQ(demo.fileName, "Excel/DemoExcel");
    for (int i = 0; i < 2; ++i)
        engine.step(1.0f / 60);
    using Lists = std::map<string, std::array<string, 2>>;
    // Double quotes stay in the cell, as Title3 shows. The comma in Title1 has no quotes around
    // it, so it comes from a decoded "^".
    EXPECT_EQ(demo.stringList,
              (Lists{{"Title1", {"Mow every cell", "Slides stop at walls, never at grass"}},
                     {"Title2", {"2.5", "Line one\nLine two"}},
                     {"Title3", {"7", "\"quoted, kept whole\""}}}));
    EXPECT_TRUE(log.contains("Slides stop at walls, never at grass"));
    EXPECT_EQ(log.errors(), 0);
}

}  // namespace
