// The field-of-view table: the bytes become "levels/fov.txt" beside three level files in an
// asset folder of their own and are read by the level list loader the play scene uses. Each
// line of a level must give its number when it is a whole number of 1 to 179 degrees, else 55
// and, for the first five bad ones, an error line naming it (one more line counts the rest);
// lines past the last level are ignored; the table covers every level; every value is in range.
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/log.h"
#include "platform/resources.h"
#include "scenes/GameAssets.h"

namespace {

constexpr size_t kLevels = 3;
constexpr int kDefault = 55;

[[noreturn]] void fail(const std::string& what) {
    std::fprintf(stderr, "fuzz_fov_table: %s\n", what.c_str());
    std::abort();
}

// What a line of the table means, read here character by character: digits only (after
// dropping trailing blanks and a carriage return), a value of 1 to 179.
std::optional<int> expected_value(std::string_view line) {
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
        line.remove_suffix(1);
    if (line.empty()) return std::nullopt;
    for (char c : line)
        if (c < '0' || c > '9') return std::nullopt;
    while (line.size() > 1 && line.front() == '0')
        line.remove_prefix(1);
    if (line.size() > 3) return std::nullopt;
    int v = 0;
    for (char c : line)
        v = v * 10 + (c - '0');
    if (v < 1 || v > 179) return std::nullopt;
    return v;
}

// The lines of the text as a reader by line sees them: split at '\n', the last one only when
// something follows the final '\n'.
std::vector<std::string> lines_of(std::string_view text) {
    std::vector<std::string> out;
    while (!text.empty()) {
        size_t end = text.find('\n');
        out.emplace_back(text.substr(0, end));
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (platform::set_console_log(false), true);
    (void)quiet;
    // One folder per process, so parallel fuzzing jobs do not share it. The level files are
    // only listed by name here, so empty ones do.
    static const std::filesystem::path root = [] {
        auto dir = std::filesystem::temp_directory_path() /
                   ("mowmaze-fuzz-fov-" + std::to_string(getpid()));
        std::filesystem::create_directories(dir / "levels");
        for (size_t i = 0; i < kLevels; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "level%03zu.png", i);
            std::ofstream(dir / "levels" / name, std::ios::binary);
        }
        return dir;
    }();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    {
        std::ofstream out(root / "levels" / "fov.txt", std::ios::binary | std::ios::trunc);
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
    }

    platform::LogCapture log;
    platform::Resources res(root);
    const scenes::LevelList list = scenes::load_levels(res);

    // The line numbers the error lines name (by their start: the quoted line may hold anything).
    std::set<size_t> reported;
    constexpr std::string_view prefix = "levels/fov.txt: line ";
    for (const platform::LogCapture::Line& l : log.lines()) {
        if (l.level != platform::LogLevel::Error || !l.text.starts_with(prefix)) continue;
        size_t n = 0, k = prefix.size();
        while (k < l.text.size() && l.text[k] >= '0' && l.text[k] <= '9')
            n = n * 10 + static_cast<size_t>(l.text[k++] - '0');
        if (l.text.compare(k, 2, " \"") == 0) reported.insert(n);
    }

    if (list.files.size() != kLevels) fail("the level files are not all listed");
    const std::vector<std::string> lines = lines_of(text);
    if (list.fov.size() != kLevels)
        fail(std::to_string(list.fov.size()) + " fields of view for " +
             std::to_string(lines.size()) + " lines and " + std::to_string(kLevels) + " levels");
    constexpr int kNamed = 5;
    int bad_lines = 0;
    for (size_t i = 0; i < list.fov.size(); ++i) {
        const int got = list.fov[i];
        if (got < 1 || got > 179) fail("entry " + std::to_string(i) + " is out of range");
        if (i >= lines.size()) {
            if (got != kDefault) fail("a level past the table's end is not given the default");
            continue;
        }
        const std::optional<int> want_value = expected_value(lines[i]);
        const bool named = reported.count(i + 1) > 0;
        if (want_value) {
            if (got != *want_value) fail("line " + std::to_string(i + 1) + " read wrongly");
            if (named) fail("line " + std::to_string(i + 1) + " is good but reported");
        } else {
            ++bad_lines;
            if (got != kDefault) fail("line " + std::to_string(i + 1) + " did not give 55");
            if (named != (bad_lines <= kNamed))
                fail("line " + std::to_string(i + 1) + " is bad but " +
                     (named ? "named past the first few" : "not reported"));
        }
    }
    const bool short_table = lines.size() < kLevels;
    const int errors_wanted =
        std::min(bad_lines, kNamed) + (bad_lines > kNamed ? 1 : 0) + (short_table ? 1 : 0);
    if (log.errors() != errors_wanted)
        fail(std::to_string(log.errors()) + " error lines for " + std::to_string(errors_wanted) +
             " problems");
    if (short_table && !log.contains("levels/fov.txt has " + std::to_string(lines.size()) +
                                     " entries for " + std::to_string(kLevels) + " levels"))
        fail("a short table is not reported");
    return 0;
}
