// Building the largest level and playing a frame of it, through the real play scene.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <tuple>

#include "level/LevelPaths.h"
#include "level/movePlayer.h"
#include "platform/backend/headless/headless_backend.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/log.h"
#include "scenes/GamePlayScene.h"
#include "scenes/scene_list.h"

using namespace platform;

namespace {

struct Game {
    Game() : engine(config()) {
        headless::install(engine);
        scenes::register_all(engine);
        engine.open_scene_now(*engine.scene_index(scenes::kGamePlay));
        for (int i = 0; i < 3; ++i)
            engine.step(1.0f / 60);
        level::LevelPaths& lp = *level::LevelPaths::instance;
        std::tie(largest, best_grass) = lp.most_grass_level();
        // Past level 200 the build takes the random draw: pin both to the largest level.
        lp.count = largest;
        lp.storeLvlNumber = largest;
    }
    ~Game() { std::filesystem::remove_all(dir); }
    static EngineConfig config() {
        EngineConfig c;
        c.assets = MOWMAZE_BUILD_DIR "/assets";
        return c;
    }
    std::filesystem::path dir;
    Engine engine;
    int largest = 0, best_grass = 0;
};

}  // namespace

// The build (show the grid, clear the old level, clone grass and mower) plus the frame that
// follows it, in which the old grass is freed and the new cells paint themselves.
static void BM_BuildLargestLevel(benchmark::State& state) {
    Game g;
    level::LevelPaths& lp = *level::LevelPaths::instance;
    for (auto _ : state) {
        lp.build_level();
        g.engine.step(1.0f / 60);
        g.engine.step(1.0f / 60);
    }
    state.counters["grass"] =
        static_cast<double>(lp.GrassChildOf->get_components_in_children<level::BubblePop>().size());
}
BENCHMARK(BM_BuildLargestLevel)->Unit(benchmark::kMicrosecond);

// The build alone, without the frames around it.
static void BM_BuildLargestLevelOnly(benchmark::State& state) {
    Game g;
    level::LevelPaths& lp = *level::LevelPaths::instance;
    for (auto _ : state) {
        lp.build_level();
        state.PauseTiming();
        g.engine.step(1.0f / 60);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BuildLargestLevelOnly)->Unit(benchmark::kMicrosecond);

// As the game goes: each build is of another level than the one before, so walls change and
// the kept cells move. Here the largest level and the one before it in the list take turns.
static void BM_BuildLargestAndPreviousInTurn(benchmark::State& state) {
    Game g;
    level::LevelPaths& lp = *level::LevelPaths::instance;
    const int levels[2] = {g.largest, g.largest > 0 ? g.largest - 1 : g.largest + 1};
    int k = 0;
    for (auto _ : state) {
        lp.count = lp.storeLvlNumber = levels[k];
        k ^= 1;
        lp.build_level();
        g.engine.step(1.0f / 60);
        g.engine.step(1.0f / 60);
    }
}
BENCHMARK(BM_BuildLargestAndPreviousInTurn)->Unit(benchmark::kMicrosecond);

// One frame of play on the largest level, game logic and physics: the mower slides back and
// forth, cutting, with the completion check running every frame.
static void BM_PlayFrameLargestLevel(benchmark::State& state) {
    Game g;
    level::LevelPaths& lp = *level::LevelPaths::instance;
    lp.build_level();
    for (int i = 0; i < 5; ++i)
        g.engine.step(1.0f / 60);
    Input& in = Input::of(g.engine);
    const Key keys[4] = {Key::Left, Key::Up, Key::Right, Key::Down};
    int k = 0;
    for (auto _ : state) {
        auto* m = lp.playerInHeir ? lp.playerInHeir->get_component<level::movePlayer>() : nullptr;
        if (m && m->stationary) {
            in.release(keys[k]);
            k = (k + 1) % 4;
            in.press(keys[k]);
        }
        g.engine.step(1.0f / 60);
    }
}
BENCHMARK(BM_PlayFrameLargestLevel)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    set_console_log(false);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}
