// Memory soak: the real binary plays offscreen with the solver for a long run, and the peak
// resident memory it reached is reported beside that of a run a tenth as long and that of
// the bare SDL + OpenGL ES program. Flat memory reads as the two game figures staying
// together. MOWMAZE_SOAK_FRAMES sets the long run (default 3,600: a minute of game time);
// `make soak` runs ten minutes (36,000 frames). Pin it with taskset to measure on 2 cores.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/log.h"

extern char** environ;

namespace {

// Runs the program to its end and returns its peak resident memory in MB (-1: no start).
double peak_rss_mb(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid;
    int rc = posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    if (rc != 0) return -1;
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid) return -1;
    return static_cast<double>(usage.ru_maxrss) / 1024.0;  // ru_maxrss is in KiB
}

double game_rss_mb(long frames) {
    std::filesystem::path data = std::filesystem::temp_directory_path() / "mowmaze-bench-soak";
    std::filesystem::remove_all(data);
    double mb = peak_rss_mb({MOWMAZE_BINARY, "--autoplay", "--frames", std::to_string(frames),
                             "--data-dir", data.string()});
    std::filesystem::remove_all(data);
    return mb;
}

}  // namespace

static void BM_SoakPeakResidentMemory(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    const char* env = std::getenv("MOWMAZE_SOAK_FRAMES");
    long frames = env ? std::max(60L, std::atol(env)) : 3600;
    double bare = 0, short_run = 0, long_run = 0;
    for (auto _ : state) {
        bare = peak_rss_mb({MOWMAZE_BARE_BINARY});
        short_run = game_rss_mb(frames / 10);
        long_run = game_rss_mb(frames);
    }
    if (bare < 0 || short_run < 0 || long_run < 0)
        return state.SkipWithError("a program did not start");
    state.counters["frames"] = static_cast<double>(frames);
    state.counters["peak_rss_mb"] = long_run;
    state.counters["tenth_run_rss_mb"] = short_run;
    state.counters["bare_rss_mb"] = bare;
    state.counters["goal_mb"] = 150;
}
BENCHMARK(BM_SoakPeakResidentMemory)->Unit(benchmark::kSecond)->Iterations(1);

int main(int argc, char** argv) {
    platform::set_console_log(false);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}
