// Start-up: exec to the first splash frame and to the first interactive menu frame of the
// real binary (offscreen, warm shader cache), beside a bare SDL + OpenGL ES program that
// only opens a window and presents once; the game's own start-up work beside the bare
// program in one run; and the longest frame of the splash -> GamePlay switch, in which the
// engine builds the whole play scene in one step.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/backend/headless/headless_backend.h"
#include "platform/backend/sdl/sdl_backend.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "scenes/GamePlayScene.h"
#include "scenes/SplashScene.h"
#include "scenes/scene_list.h"
#include "sim/DesktopLogin.h"

extern char** environ;
using namespace platform;

namespace {

std::filesystem::path fresh_dir(const char* stem) {
    std::filesystem::path d = std::filesystem::temp_directory_path() / stem;
    std::filesystem::remove_all(d);
    std::filesystem::create_directories(d);
    return d;
}

// The wall time of one run of the program, in seconds.
double spawn(std::vector<std::string> args) {
    auto t0 = std::chrono::steady_clock::now();
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), environ);
    int status;
    waitpid(pid, &status, 0);
    posix_spawn_file_actions_destroy(&fa);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

EngineConfig config(const std::filesystem::path& data) {
    std::string error;
    EngineConfig c;
    c.store = Store::open(data, error);
    c.assets = MOWMAZE_BUILD_DIR "/assets";
    return c;
}

// The frame at which the scene of that name takes over, counted headless on a store where
// the consent was given.
int64_t frames_to_scene(std::string_view scene) {
    std::filesystem::path data = fresh_dir("mowmaze-bench-count");
    int64_t n = 0;
    {
        Engine engine(config(data));
        headless::install(engine);
        scenes::register_all(engine, {sim::add_desktop_login, {}});
        engine.store().set_int("PPAccepted", 1);
        engine.open_scene_now(0);
        while (engine.active_scene().name != scene && engine.clock().frame_count() < 600)
            engine.step(1.0f / 60);
        n = engine.clock().frame_count();
    }
    std::filesystem::remove_all(data);
    return n;
}

// The frame count at which the menu takes presses: the play scene is up and its
// components have started (one frame to start, one to draw).
int64_t frames_to_menu() {
    return frames_to_scene(scenes::kGamePlay) + 2;
}

void run_game(benchmark::State& state, int64_t frames, bool consent) {
    std::filesystem::path data = fresh_dir("mowmaze-bench-start");
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("MESA_SHADER_CACHE_DIR", (data / "cache").c_str(), 1);
    if (consent) {  // a returning player: the splash lets the play scene in as it loads
        Engine engine(config(data / "store"));
        engine.store().set_int("PPAccepted", 1);
    }
    std::vector<std::string> args{MOWMAZE_BINARY, "--frames", std::to_string(frames), "--data-dir",
                                  (data / "store").string()};
    spawn(args);  // warms the shader cache
    for (auto _ : state)
        spawn(args);
    state.counters["frames"] = static_cast<double>(frames);
    unsetenv("MESA_SHADER_CACHE_DIR");
    std::filesystem::remove_all(data);
}

}  // namespace

// The start-up scene's frame, then the splash's first.
static void BM_ExecToFirstSplashFrame(benchmark::State& state) {
    run_game(state, 2, false);
}
BENCHMARK(BM_ExecToFirstSplashFrame)->Unit(benchmark::kMillisecond)->Iterations(10);

// Start-up scene, the splash's half second and load, then the first menu frame that takes
// presses (60 frames a second of game time, drawn as fast as the machine can).
static void BM_ExecToFirstInteractiveMenuFrame(benchmark::State& state) {
    run_game(state, frames_to_menu(), true);
}
BENCHMARK(BM_ExecToFirstInteractiveMenuFrame)->Unit(benchmark::kMillisecond)->Iterations(10);

static void BM_ExecBareSdlGlesFirstFrame(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    spawn({MOWMAZE_BARE_BINARY});
    for (auto _ : state)
        spawn({MOWMAZE_BARE_BINARY});
}
BENCHMARK(BM_ExecBareSdlGlesFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(10);

int64_t frames_to_splash() {
    return frames_to_scene(scenes::kSplash);
}

// What the player waits for, beside the bare program in the same run (medians, ms):
//  first_frame: exec to the first presented frame (the start-up scene), against the bare
//    program's single present: the time until something is on screen.
//  menu_work: exec to the first interactive menu frame less the authored waits. The
//    start-up scene's logo and log-in wait and the splash's half second are rules of the
//    game, counted in game time: offscreen, each of their frames is simply drawn as fast as
//    the machine can. Each such frame is taken off at the cost of a frame of its own scene
//    that only waits (startup_wait_frame, splash_wait_frame: from runs that stop inside
//    each scene's wait), leaving the game's own work: start-up, the scene builds, the
//    first draws with each program, the play scene's build and its first frames.
static void BM_StartUpBesideBare(benchmark::State& state) {
    const int64_t menu = frames_to_menu(), splash = frames_to_splash();
    std::filesystem::path data = fresh_dir("mowmaze-bench-beside");
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("MESA_SHADER_CACHE_DIR", (data / "cache").c_str(), 1);
    {
        Engine engine(config(data / "store"));
        engine.store().set_int("PPAccepted", 1);
    }
    auto game = [&](int64_t frames) {
        return spawn({MOWMAZE_BINARY, "--frames", std::to_string(frames), "--data-dir",
                      (data / "store").string()});
    };
    game(menu + 2);  // warms the shader cache with every program of the way to the menu
    // Frames that only wait: well inside the start-up scene, and inside the splash.
    const int64_t a0 = 3, a1 = splash - 2, b0 = splash + 3, b1 = menu - 4;
    std::vector<double> bare, first, to_menu, wait_a, wait_b, work;
    for (auto _ : state) {
        bare.push_back(spawn({MOWMAZE_BARE_BINARY}));
        first.push_back(game(1));
        to_menu.push_back(game(menu));
        wait_a.push_back((game(a1) - game(a0)) / double(a1 - a0));
        wait_b.push_back((game(b1) - game(b0)) / double(b1 - b0));
        // Frames 2 .. splash - 1 wait in the start-up scene, splash .. menu - 1 in the splash.
        work.push_back(to_menu.back() - double(splash - 2) * wait_a.back() -
                       double(menu - splash) * wait_b.back());
        state.SetIterationTime(first.back());
    }
    unsetenv("MESA_SHADER_CACHE_DIR");
    std::filesystem::remove_all(data);
    double b = median(bare), f = median(first), w = median(work);
    state.counters["bare_ms"] = b * 1000;
    state.counters["first_frame_ms"] = f * 1000;
    state.counters["first_frame_ratio"] = f / b;
    state.counters["to_menu_ms"] = median(to_menu) * 1000;
    state.counters["startup_wait_frame_ms"] = median(wait_a) * 1000;
    state.counters["splash_wait_frame_ms"] = median(wait_b) * 1000;
    state.counters["menu_work_ms"] = w * 1000;
    state.counters["menu_work_ratio"] = w / b;
    state.counters["frames_to_splash"] = static_cast<double>(splash);
    state.counters["frames_to_menu"] = static_cast<double>(menu);
}
BENCHMARK(BM_StartUpBesideBare)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// The longest frame while the splash hands over to the play scene, on the real renderer:
// the frame in which "GamePlay" is built ends the splash. Reported as the iteration time.
static void BM_LongestFrameOfSplashToGamePlay(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    for (auto _ : state) {
        std::filesystem::path data = fresh_dir("mowmaze-bench-switch");
        std::vector<double> times;  // seconds per frame
        size_t built = 0;           // the frame at whose end GamePlay replaced the splash
        {
            Engine engine(config(data));
            std::string error;
            auto window = sdl::Backend::open(engine, {540, 960, "bench"}, error);
            if (!window) return state.SkipWithError("no offscreen context");
            scenes::register_all(engine, {sim::add_desktop_login, {}});
            engine.store().set_int("PPAccepted", 1);
            engine.open_scene_now(0);
            while (engine.clock().frame_count() < 600 && (!built || times.size() < built + 6)) {
                auto t0 = std::chrono::steady_clock::now();
                run_frame(engine, *window);
                times.push_back(
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
                if (!built && engine.active_scene().name == scenes::kGamePlay)
                    built = times.size() - 1;
            }
        }
        std::filesystem::remove_all(data);
        if (!built) return state.SkipWithError("the play scene never opened");
        // From the last splash frame before the switch to five frames of play.
        double longest = 0;
        for (size_t i = built - 1; i < times.size(); ++i)
            longest = std::max(longest, times[i]);
        state.SetIterationTime(longest);
        state.counters["switch_frame_ms"] = times[built] * 1000;
        state.counters["first_play_frame_ms"] = times[built + 1] * 1000;
        state.counters["splash_frame_ms"] = times[built - 1] * 1000;
    }
}
BENCHMARK(BM_LongestFrameOfSplashToGamePlay)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

int main(int argc, char** argv) {
    set_console_log(false);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}
