// scripts/check-layers on small planted trees: which includes it refuses, and how it says so.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/run_command.h"

namespace fs = std::filesystem;

namespace {

// Writes `file` with `include_line` on its third line, and every file named in `existing`
// (empty), into a fresh tree; returns the checker's result over that tree.
test::CommandResult check_tree(const std::string& file, const std::string& include_line,
                               std::initializer_list<const char*> existing) {
    // A writable array is needed because mkdtemp replaces the X's in place. Each call gets a
    // folder of its own, so one case never sees the files of another.
    char tmpl[] = "/tmp/mowmaze-layers-XXXXXX";
    fs::path root = mkdtemp(tmpl);
    for (const char* e : existing) {
        fs::create_directories((root / e).parent_path());
        // The header has to exist for the checker to match an include to a file of the tree. It
        // includes nothing itself, so it cannot add to the number of refusals.
        std::ofstream(root / e) << "#pragma once\n";
    }
    fs::create_directories((root / file).parent_path());
    std::ofstream(root / file) << "// A planted file.\n#include <vector>\n" << include_line << "\n";
    // The script comes from the source tree, but the folder it examines is its argument, so the
    // result depends on the planted files and not on the project's own includes.
    test::CommandResult r = test::run_command(std::string(MOWMAZE_SOURCE_DIR) +
                                              "/scripts/check-layers " + root.string());
    // The exit code and output are already held in r, so the tree can go before the caller looks
    // at them.
    fs::remove_all(root);
    return r;
}

}  // namespace

TEST(CheckLayers, RefusesUpwardIncludesNamingFileAndLine) {
    struct Case {
        const char* file;
        const char* include;
        const char* target;  // the included file as reported; nullptr when allowed
    };
    // Holds at least one header for each layer the rows point at. A row that expects a refusal
    // needs its target listed here under the same path, since the report names the file that was
    // found.
    const std::initializer_list<const char*> tree = {
        "platform/log.h",
        "platform/render.h",
        "platform/gles3/renderer.h",
        "platform/backend/sdl/sdl_backend.h",
        "platform/backend/headless/headless_backend.h",
        "level/LevelPaths.h",
        "frontend/UI_Manager.h",
        "ads/Orchestrator.h",
        "sdk/Facade.h",
        "scenes/scene_list.h",
        "app/options.h",
    };
    // Each row plants a single file in a fresh tree. Together the rows fix the order: the engine
    // stays below the rest, a backend may use the GL renderer but no other backend, and level and
    // frontend may include each other. The ads may include the sdk but not the reverse, scenes sit
    // above game code but stay off renderer and backends, and app may reach down to all that is
    // tried here. An include inside a comment does not count.
    for (const Case& c : {
             // The engine.
             Case{"platform/engine.cpp", "#include \"platform/log.h\"", nullptr},
             Case{"platform/engine.cpp", "#include \"level/LevelPaths.h\"", "level/LevelPaths.h"},
             Case{"platform/engine.cpp", "#include \"scenes/scene_list.h\"", "scenes/scene_list.h"},
             Case{"platform/engine.cpp", "#include \"app/options.h\"", "app/options.h"},
             Case{"platform/engine.cpp", "#include \"sdk/Facade.h\"", "sdk/Facade.h"},
             Case{"platform/engine.h", "#include \"platform/backend/sdl/sdl_backend.h\"",
                  "platform/backend/sdl/sdl_backend.h"},
             Case{"platform/engine.h", "#include \"platform/gles3/renderer.h\"",
                  "platform/gles3/renderer.h"},
             // Spelled beside the including file or with angle brackets, found all the same.
             Case{"platform/engine.cpp", "#include \"backend/sdl/sdl_backend.h\"",
                  "platform/backend/sdl/sdl_backend.h"},
             Case{"platform/engine.cpp", "#include \"../level/LevelPaths.h\"",
                  "level/LevelPaths.h"},
             Case{"platform/engine.cpp", "  #  include <frontend/UI_Manager.h>",
                  "frontend/UI_Manager.h"},
             Case{"platform/engine.cpp", "// #include \"level/LevelPaths.h\"", nullptr},
             Case{"platform/engine.cpp",
                  "/* Before the split:\n#include \"level/LevelPaths.h\"\n*/", nullptr},
             // The GL renderer.
             Case{"platform/gles3/paint.cpp", "#include \"platform/render.h\"", nullptr},
             Case{"platform/gles3/paint.cpp", "#include \"platform/gles3/renderer.h\"", nullptr},
             Case{"platform/gles3/paint.cpp", "#include \"scenes/scene_list.h\"",
                  "scenes/scene_list.h"},
             Case{"platform/gles3/renderer.cpp", "#include \"platform/backend/sdl/sdl_backend.h\"",
                  "platform/backend/sdl/sdl_backend.h"},
             // Backends.
             Case{"platform/backend/sdl/sdl_backend.cpp", "#include \"platform/gles3/renderer.h\"",
                  nullptr},
             Case{"platform/backend/sdl/sdl_backend.cpp",
                  "#include \"platform/backend/sdl/sdl_backend.h\"", nullptr},
             Case{"platform/backend/headless/headless_backend.cpp",
                  "#include \"frontend/UI_Manager.h\"", "frontend/UI_Manager.h"},
             Case{"platform/backend/sdl/sdl_backend.cpp", "#include \"scenes/scene_list.h\"",
                  "scenes/scene_list.h"},
             // One window backend does not build on another.
             Case{"platform/backend/web/web_backend.cpp",
                  "#include \"platform/backend/sdl/sdl_backend.h\"",
                  "platform/backend/sdl/sdl_backend.h"},
             Case{"platform/backend/sdl/sdl_backend.cpp",
                  "#include \"platform/backend/headless/headless_backend.h\"",
                  "platform/backend/headless/headless_backend.h"},
             // Game code.
             Case{"level/movePlayer.h", "#include \"frontend/UI_Manager.h\"", nullptr},
             Case{"frontend/GameManager.cpp", "#include \"level/LevelPaths.h\"", nullptr},
             Case{"level/movePlayer.h", "#include <platform/backend/headless/headless_backend.h>",
                  "platform/backend/headless/headless_backend.h"},
             Case{"frontend/GameManager.cpp", "#include \"app/options.h\"", "app/options.h"},
             Case{"level/LevelPaths.cpp", "#include \"scenes/scene_list.h\"",
                  "scenes/scene_list.h"},
             Case{"ads/Orchestrator.cpp", "#include \"sdk/Facade.h\"", nullptr},
             Case{"sdk/Facade.cpp", "#include \"ads/Orchestrator.h\"", "ads/Orchestrator.h"},
             Case{"sdk/Facade.cpp", "#include \"platform/log.h\"", nullptr},
             // Scenes and app.
             Case{"scenes/UiKit.cpp", "#include \"level/LevelPaths.h\"", nullptr},
             Case{"scenes/UiKit.cpp", "#include \"platform/backend/sdl/sdl_backend.h\"",
                  "platform/backend/sdl/sdl_backend.h"},
             Case{"scenes/UiKit.cpp", "#include \"platform/gles3/renderer.h\"",
                  "platform/gles3/renderer.h"},
             Case{"scenes/UiKit.cpp", "#include \"app/options.h\"", "app/options.h"},
             Case{"app/main.cpp", "#include \"platform/gles3/renderer.h\"", nullptr},
             Case{"app/main.cpp", "#include \"scenes/scene_list.h\"", nullptr},
             // Tests and tools may reach any layer.
             Case{"tests/platform/x_test.cpp", "#include \"app/options.h\"", nullptr},
             Case{"tools/levels/main.cpp", "#include \"scenes/scene_list.h\"", nullptr},
         }) {
        SCOPED_TRACE(std::string(c.file) + ": " + c.include);
        test::CommandResult r = check_tree(c.file, c.include, tree);
        // An allowed include needs both the zero exit code and the closing line. The line shows
        // that the checker got to its end, which a bare zero would not.
        if (!c.target) {
            EXPECT_EQ(r.code, 0) << r.output;
            EXPECT_NE(r.output.find("every include points down"), std::string::npos) << r.output;
            continue;
        }
        // Code 1 means that the tree was read and an upward include was found; a tree that cannot
        // be read gives 2, as the last test checks.
        EXPECT_EQ(r.code, 1) << r.output;
        // The report is expected to give the path from the root, however the include was spelled.
        // For "../level/LevelPaths.h" in platform/engine.cpp it reads "platform/engine.cpp:3:
        // upward include of level/LevelPaths.h".
        std::string says = std::string(c.file) + ":3: upward include of " + c.target;
        EXPECT_NE(r.output.find(says), std::string::npos) << r.output;
        // Exactly one refusal is expected, so neither the <vector> line of the planted file nor
        // the surrounding headers may be counted.
        EXPECT_NE(r.output.find("1 upward include(s)"), std::string::npos) << r.output;
    }
}

TEST(CheckLayers, RefusesAMissingTree) {
    test::CommandResult r =
        test::run_command(std::string(MOWMAZE_SOURCE_DIR) + "/scripts/check-layers /nonexistent");
    // A separate code keeps a mistyped folder from passing as a tree without upward includes, or
    // from looking like a refusal.
    EXPECT_EQ(r.code, 2) << r.output;
    EXPECT_NE(r.output.find("no folder /nonexistent"), std::string::npos) << r.output;
}
