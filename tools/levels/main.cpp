// mowmaze-levels: makes, checks and solves level images.
//
//   mowmaze-levels generate DIR [--count N] [--seed N]
//   mowmaze-levels verify DIR
//   mowmaze-levels solve FILE
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "level/SlideModel.h"
#include "platform/texture.h"
#include "scenes/GamePlayLayout.h"
#include "tools/levels/LevelGenerator.h"

namespace fs = std::filesystem;
using level::SlideModel;

namespace {

// Writes generated levels as one PNG each plus a table of fields of view, and reads such images
// back to check or solve them. The main function picks a subcommand; generating turns a model into
// pixels, while verifying and solving both go through the same loader and solver. The numbered
// file names and the grid size are the agreement between writing and reading, so a change to
// either makes existing folders fail. The exit status is 0 for success, 1 for failed work and 2
// for a bad command line.
const platform::Color kWallColor{0.16f, 0.35f, 0.2f, 1};

int usage() {
    std::fputs(
        "usage: mowmaze-levels generate DIR [--count N] [--seed N]\n"
        "       mowmaze-levels verify DIR\n"
        "       mowmaze-levels solve FILE\n",
        stderr);
    return 2;
}

// Succeeds when the whole string is one integer: the end pointer test rejects "12x", and
// from_chars itself rejects an empty string, a leading space or a plus sign.
bool parse_int(const std::string& s, long long& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

// Zero padding makes alphabetical order equal numeric order, which verify relies on when it sorts.
// Index 7 gives level007.png, and three digits last up to index 999.
std::string file_name(int index) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "level%03d.png", index);
    return buf;
}

// Gives nullopt when either the PNG or the level in it is refused. The grid size is the one
// generate draws with, one pixel per cell.
std::optional<SlideModel> load(const fs::path& file, std::string& error) {
    auto img = platform::Texture::read_png(file, error);
    if (!img) return std::nullopt;
    return SlideModel::from_texture(*img, scenes::kGridColumns, scenes::kGridRows, error);
}

std::string moves_text(const std::vector<level::Dir>& moves) {
    std::string s;
    for (level::Dir d : moves)
        s += std::string(s.empty() ? "" : " ") + level::dir_name(d);
    return s;
}

// The list of taken layouts lives for the whole run and goes into each call, which is what keeps
// the levels of one run different from each other. Difficulty depends on the count as well as the
// index.
int generate(const fs::path& dir, int count, uint64_t seed) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    tools::LevelGenerator gen(scenes::kGridColumns, scenes::kGridRows, seed);
    std::vector<std::string> taken;
    std::ofstream fov(dir / "fov.txt");
    for (int i = 0; i < count; ++i) {
        tools::GeneratedLevel lv = gen.generate(tools::difficulty_for(i, count), taken);
        // The image starts as all wall, so the loops below touch grass cells alone; the start cell
        // is tested inside the grass test and becomes red instead of white.
        platform::Texture img(scenes::kGridColumns, scenes::kGridRows, kWallColor);
        for (int y = 0; y < scenes::kGridRows; ++y)
            for (int x = 0; x < scenes::kGridColumns; ++x)
                if (lv.model.grass({x, y}))
                    img.set_pixel(x, y,
                                  lv.model.start() == level::Cell{x, y} ? platform::Color::red()
                                                                        : platform::Color::white());
        std::string error;
        if (!img.write_png(dir / file_name(i), error)) {
            std::fprintf(stderr, "mowmaze-levels: %s\n", error.c_str());
            return 1;
        }
        // Written once the image is stored, so the table's line order follows the level numbers. A
        // failed image ends the run before its line is added.
        fov << lv.field_of_view << "\n";
        std::printf("%s: %d grass, %zu slides carved, fov %d\n", file_name(i).c_str(),
                    lv.model.grass_count(), lv.walk.size(), lv.field_of_view);
    }
    std::printf("%d levels generated\n", count);
    return 0;
}

int verify(const fs::path& dir) {
    std::vector<fs::path> files;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir, ec))
        if (std::regex_match(e.path().filename().string(), std::regex(R"(level\d{3}\.png)")))
            files.push_back(e.path());
    // A folder that cannot be opened yields an empty range rather than an exception, so the error
    // code has to be looked at after the loop.
    if (ec) {
        std::fprintf(stderr, "mowmaze-levels: cannot read %s: %s\n", dir.c_str(),
                     ec.message().c_str());
        return 1;
    }
    // Directory iteration has no defined order, and the name check below compares each file with
    // its position.
    std::sort(files.begin(), files.end());
    int failed = 0;
    for (size_t i = 0; i < files.size(); ++i) {
        std::string name = files[i].filename().string();
        // With level000 and level002 present, position 1 expects level001.png and fails; each
        // later file is then out of step and fails too.
        if (name != file_name(static_cast<int>(i))) {
            std::printf("%s: FAIL: expected %s next in the list\n", name.c_str(),
                        file_name(static_cast<int>(i)).c_str());
            ++failed;
            continue;
        }
        std::string error;
        auto model = load(files[i], error);
        if (!model) {
            std::printf("%s: FAIL: %s\n", name.c_str(), error.c_str());
            ++failed;
            continue;
        }
        level::SolveStats stats;
        auto solution = level::solve(*model, &stats);
        // A solution counts once replaying its moves on the model also returns 0, so the solver's
        // word alone is not enough.
        if (!solution || level::replay(*model, solution->moves) != 0) {
            std::printf("%s: FAIL: no slide sequence cuts every grass cell (%zu states searched)\n",
                        name.c_str(), stats.states);
            ++failed;
            continue;
        }
        std::printf("%s: %d grass, %d stops, solved in %zu slides\n", name.c_str(),
                    model->grass_count(), stats.stops, solution->moves.size());
    }
    // The field-of-view table has one entry per level.
    std::ifstream fov(dir / "fov.txt");
    std::vector<long long> values;
    for (std::string line; std::getline(fov, line);) {
        long long v;
        if (line.empty()) continue;
        // The range is the whole degrees strictly between 0 and 180.
        if (!parse_int(line, v) || v < 1 || v > 179) {
            std::printf("fov.txt: FAIL: \"%s\" is not a field of view\n", line.c_str());
            ++failed;
        }
        values.push_back(v);
    }
    if (values.size() != files.size()) {
        std::printf("fov.txt: FAIL: %zu entries for %zu levels\n", values.size(), files.size());
        ++failed;
    }
    // Without this case, a folder with no images and no table would match zero entries with zero
    // levels and pass.
    if (files.empty()) {
        std::printf("%s: FAIL: no level images\n", dir.c_str());
        return 1;
    }
    if (failed) {
        std::printf("%d of %zu levels failed\n", failed, files.size());
        return 1;
    }
    std::printf("%zu levels verified\n", files.size());
    return 0;
}

// The moves go to standard output and errors to standard error, so the result can be piped on its
// own.
int solve(const fs::path& file) {
    std::string error;
    auto model = load(file, error);
    if (!model) {
        std::fprintf(stderr, "mowmaze-levels: %s: %s\n", file.c_str(), error.c_str());
        return 1;
    }
    auto solution = level::solve(*model);
    if (!solution) {
        std::fprintf(stderr, "mowmaze-levels: %s: no slide sequence cuts every grass cell\n",
                     file.c_str());
        return 1;
    }
    std::printf("%s\n", moves_text(solution->moves).c_str());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    // Each subcommand needs a name and a path, so this also guards the reads of args[0] and
    // args[1] below.
    if (args.size() < 2) return usage();
    const std::string& cmd = args[0];
    if (cmd == "verify" && args.size() == 2) return verify(args[1]);
    if (cmd == "solve" && args.size() == 2) return solve(args[1]);
    if (cmd == "generate") {
        long long count = 250, seed = 20261222;
        for (size_t i = 2; i < args.size(); i += 2) {
            long long v;
            // Options come in pairs, so a trailing name without a value is refused. Negative
            // values are refused here too, before the seed is cast to unsigned.
            if (i + 1 >= args.size() || !parse_int(args[i + 1], v) || v < 0) return usage();
            // The limit of 1000 keeps indices within three digits, as verify's pattern requires. A
            // count of 0 or 1001 falls through to the usage text.
            if (args[i] == "--count" && v >= 1 && v <= 1000)
                count = v;
            else if (args[i] == "--seed")
                seed = v;
            else
                return usage();
        }
        return generate(args[1], static_cast<int>(count), static_cast<uint64_t>(seed));
    }
    return usage();
}
