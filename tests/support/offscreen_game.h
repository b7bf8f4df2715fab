// What the render tests share: SDL's offscreen driver with a shader cache of the run's own,
// and the game opened in an offscreen window on the play scene.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/backend/sdl/sdl_backend.h"
#include "platform/engine.h"
#include "scenes/GamePlayScene.h"
#include "scenes/scene_list.h"
#include "tests/support/temp_dir.h"

namespace test {

// For SetUpTestSuite: windows render without a display, and Mesa keeps the shaders it builds
// in a folder that lives as long as the test process.
inline void use_offscreen_video() {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    static test::TempDir cache("mowmaze-shaders");
    setenv("MESA_SHADER_CACHE_DIR", cache.str().c_str(), 1);
}

// The game on a store in `data`, in an offscreen window of `width` x `height` with the play
// scene open. The window is null (and the test failed) when it cannot open.
struct OffscreenGame {
    std::unique_ptr<platform::Engine> engine;
    std::unique_ptr<platform::sdl::Backend> window;
};

inline OffscreenGame open_offscreen_game(const std::filesystem::path& data, int width, int height) {
    OffscreenGame g;
    platform::EngineConfig c;
    std::string error;
    c.store = platform::Store::open(data, error);
    EXPECT_TRUE(c.store) << error;
    c.assets = MOWMAZE_BUILD_DIR "/assets";
    g.engine = std::make_unique<platform::Engine>(std::move(c));
    g.window = platform::sdl::Backend::open(*g.engine, {width, height, "test"}, error);
    if (!g.window) {
        ADD_FAILURE() << error;
        return g;
    }
    scenes::register_all(*g.engine);
    g.engine->open_scene_now(*g.engine->scene_index(scenes::kGamePlay));
    return g;
}

}  // namespace test
