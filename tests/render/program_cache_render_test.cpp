// The real renderer, offscreen, keeps its linked programs in the data folder
// (gl_programs.bin): the next start draws the same picture from them, and a file that is
// damaged, cut short or made by another driver still gives that picture and is replaced.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>

#include <GLES3/gl3.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "platform/backend/sdl/sdl_backend.h"
#include "platform/engine.h"
#include "platform/gles3/renderer.h"
#include "platform/log.h"
#include "platform/random.h"
#include "scenes/GamePlayScene.h"
#include "scenes/scene_list.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;
using namespace platform;

namespace {

std::string read_file(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void write_file(const fs::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Where the fields of the file are: "MMPB", u32 version, u32 length + driver text, u32
// count, then per program u64 source hash, u32 format, u32 size, u64 checksum, bytes.
size_t driver_text_at() {
    return 12;
}
size_t first_format_at(const std::string& file) {
    uint32_t length = 0;
    std::memcpy(&length, file.data() + 8, 4);
    return 12 + length + 4 + 8;
}

class ProgramCacheTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        static test::TempDir cache("mowmaze-shaders");
        setenv("MESA_SHADER_CACHE_DIR", cache.str().c_str(), 1);
    }

    struct Start {
        bool ok = false;
        size_t programs = 0, loaded = 0;
        std::vector<uint8_t> picture;
        std::vector<std::string> left;  // the data folder's names after the run
    };
    // One start of the game on a fresh store whose folder holds `kept` as its program
    // file, if any: the play scene's first frames, drawn and captured.
    Start start(const std::optional<std::string>& kept) {
        return start_with([&](const std::filesystem::path& at) {
            if (kept) write_file(at, *kept);
        });
    }
    // The same, with `make` putting what it will where the program file goes.
    Start start_with(const std::function<void(const std::filesystem::path&)>& make) {
        Start s;
        test::TempDir data("mowmaze-programs");
        make(data / "gl_programs.bin");
        {
            EngineConfig c;
            std::string error;
            c.store = Store::open(data.path(), error);
            c.assets = MOWMAZE_BUILD_DIR "/assets";
            Engine engine(std::move(c));
            auto window = sdl::Backend::open(engine, {216, 384, "test"}, error);
            if (!window) {
                ADD_FAILURE() << error;
                return s;
            }
            if (!binaries_supported()) return s;
            platform::random::seed(7);
            scenes::register_all(engine);
            engine.open_scene_now(*engine.scene_index(scenes::kGamePlay));
            for (int i = 0; i < 3; ++i)
                run_frame(engine, *window);
            auto shot = window->capture(1, error);
            if (!shot) {
                ADD_FAILURE() << error;
                return s;
            }
            s.picture = shot->rgba();
            s.programs = window->renderer().program_count();
            s.loaded = window->renderer().programs_loaded();
            s.ok = true;
        }
        file = std::filesystem::is_regular_file(data / "gl_programs.bin")
                   ? read_file(data / "gl_programs.bin")
                   : std::string();
        for (const auto& e : std::filesystem::directory_iterator(data.path()))
            s.left.push_back(e.path().filename().string());
        return s;
    }
    static bool binaries_supported() {
        GLint formats = 0;
        glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &formats);
        return formats > 0;
    }

    LogCapture log;
    std::string file;  // the program file as the last start left it
};

}  // namespace

TEST_F(ProgramCacheTest, ASecondStartDrawsTheSamePictureFromTheKeptPrograms) {
    Start first = start(std::nullopt);
    if (!first.ok) GTEST_SKIP() << "this driver keeps no program binaries";
    ASSERT_GT(first.programs, 1u);  // the UI and the world's programs
    EXPECT_EQ(first.loaded, 0u);
    ASSERT_FALSE(file.empty());

    const std::string kept = file;
    Start second = start(kept);
    ASSERT_TRUE(second.ok);
    EXPECT_EQ(second.programs, first.programs);
    EXPECT_EQ(second.loaded, first.programs);  // every one from the file, none compiled
    EXPECT_TRUE(second.picture == first.picture);
    EXPECT_EQ(file, kept);  // nothing new to keep: the file is left as it was
    EXPECT_EQ(log.errors(), 0);
}

// A way a kept file goes wrong, done to a good one.
struct Damage {
    const char* name;
    std::function<void(std::string&)> apply;
};

TEST_F(ProgramCacheTest, ADamagedOrForeignFileGivesTheSamePictureAndIsReplaced) {
    Start reference = start(std::nullopt);
    if (!reference.ok) GTEST_SKIP() << "this driver keeps no program binaries";
    const std::string good = file;
    ASSERT_GT(good.size(), 64u);

    const Damage damages[] = {
        {"cut short", [](std::string& f) { f.resize(f.size() / 2); }},
        {"a byte of a binary flipped", [](std::string& f) { f[f.size() - 10] ^= 0x5a; }},
        {"made by another driver", [](std::string& f) { f[driver_text_at() + 1] ^= 0x20; }},
        {"a format this driver does not know",
         [](std::string& f) {
             const uint32_t unknown = 0x7fff1234;
             std::memcpy(f.data() + first_format_at(f), &unknown, 4);
         }},
        {"not a program file", [](std::string& f) { f = "settings.db, not programs\n"; }},
        {"empty", [](std::string& f) { f.clear(); }},
        {"an older layout", [](std::string& f) { f[4] ^= 0x03; }},
        {"a program of another build",
         [](std::string& f) { f[first_format_at(f) - 8] ^= 0x11; }},  // its source hash
    };
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.name);
        std::string bad = good;
        d.apply(bad);
        Start damaged = start(bad);
        ASSERT_TRUE(damaged.ok);
        EXPECT_EQ(damaged.programs, reference.programs);
        EXPECT_LT(damaged.loaded, reference.programs);
        EXPECT_TRUE(damaged.picture == reference.picture);
        EXPECT_NE(file, bad);
        EXPECT_EQ(file.size(), good.size());  // the same programs again, and nothing else

        // What it was replaced with serves the next start whole.
        Start after = start(file);
        ASSERT_TRUE(after.ok);
        EXPECT_EQ(after.loaded, reference.programs);
        EXPECT_TRUE(after.picture == reference.picture);
    }
    EXPECT_EQ(log.errors(), 0);
}

// Where the program file goes stands something that is no file: a folder, a FIFO (which
// would hang a plain read), a link to an endless device. The game starts and draws as it
// would, says why, moves the thing aside, and keeps its programs there again.
TEST_F(ProgramCacheTest, WhatIsNoFileWhereTheProgramsGoIsSetAsideAndTheCacheWrittenAgain) {
    Start reference = start(std::nullopt);
    if (!reference.ok) GTEST_SKIP() << "this driver keeps no program binaries";
    const size_t good = file.size();
    const Damage odd[] = {
        {"a folder",
         [](std::string& at) {
             std::filesystem::create_directories(std::filesystem::path(at) / "inside");
         }},
        {"a FIFO", [](std::string& at) { ASSERT_EQ(mkfifo(at.c_str(), 0600), 0); }},
        {"a link to /dev/zero",
         [](std::string& at) { std::filesystem::create_symlink("/dev/zero", at); }},
    };
    for (const Damage& d : odd) {
        SCOPED_TRACE(d.name);
        log.clear();
        Start s = start_with([&](const std::filesystem::path& at) {
            std::string path = at.string();
            d.apply(path);
        });
        ASSERT_TRUE(s.ok);
        EXPECT_EQ(s.loaded, 0u);
        EXPECT_TRUE(s.picture == reference.picture);
        EXPECT_TRUE(log.contains("cannot be read")) << "no line says why";
        EXPECT_EQ(file.size(), good) << "the programs were not kept again";
        EXPECT_EQ(std::count_if(s.left.begin(), s.left.end(),
                                [](const std::string& n) {
                                    return n.starts_with("gl_programs.bin.set-aside-");
                                }),
                  1);
    }
}

// A store in memory names no data folder: the programs are built each run and no file is
// left in the working folder.
TEST_F(ProgramCacheTest, AStoreInMemoryKeepsNoProgramFile) {
    test::TempDir here("mowmaze-cwd");
    const fs::path before = fs::current_path();
    fs::current_path(here.path());
    {
        EngineConfig c;
        c.assets = MOWMAZE_BUILD_DIR "/assets";
        Engine engine(std::move(c));
        std::string error;
        auto window = sdl::Backend::open(engine, {216, 384, "test"}, error);
        if (window) {
            scenes::register_all(engine);
            engine.open_scene_now(*engine.scene_index(scenes::kGamePlay));
            run_frame(engine, *window);
            EXPECT_GT(window->renderer().program_count(), 1u);
            EXPECT_EQ(window->renderer().programs_loaded(), 0u);
        } else {
            ADD_FAILURE() << error;
        }
    }
    std::error_code ec;
    EXPECT_TRUE(fs::is_empty(here.path(), ec)) << "something was written in the working folder";
    fs::current_path(before);
}
