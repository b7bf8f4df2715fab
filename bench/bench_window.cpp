// The game in a real window, whole process, as a player's machine runs it: the real binary
// under an X server, paced as it paces a window, driven by a QA script through its phases on
// the largest level, with every frame's times read from its frame log (--frame-log), beside
// the bare SDL + OpenGL ES program (bench/bare) in the same kind of window at the same size.
//
//   make bench-build && build/bench/bench_window                  # every size, cores 0,1
//   BENCH_CPUS=2,3 build/bench/bench_window --benchmark_filter=1080   # one size, cores 2,3
//
// With DISPLAY unset it starts an Xvfb of its own on a free display (the run is skipped, saying
// so, when Xvfb is not installed: apt-get install xvfb); with DISPLAY set it uses that
// display. BENCH_GAME=PATH measures that build of the game instead of this one (it needs
// --frame-log and the script's mark), so two builds compare in the same set-up.
// BENCH_KEEP=1 keeps the run's folder (its script, levels and frame logs) and says
// where. The game, the bare program and that Xvfb are pinned to the cores of BENCH_CPUS
// (default 0,1: the project's figures are for two cores). One run of every size takes about
// two minutes.
//
// The phases (each a stretch of the script between two `mark` lines, their first frames
// skipped where they still settle):
//   menu     the play scene's menu, its mower turning in its rays (--scene GamePlay)
//   swing    the camera's swing to the next level after a win, Continue pressed (three)
//   rest     in play on the largest level after its first slide, no input
//   sliding  slides in the four directions on it, one after another
// The levels are a folder of their own: three one-slide levels, then the shipped level with
// the most grass; every level at that level's field of view, so each swing passes over a
// whole board.
//
// Counters per phase (fps, late_pct, frame_ms, x_clear, cpu, cpu_x_ref):
//   fps        frames shown per second of wall time
//   late_pct   frames whose interval exceeded 1.25 refresh intervals (the paced bare program's
//              median interval is the refresh)
//   frame_ms   the median frame's work and present (events, the engine's step and draw calls,
//              the swap and the wait for the frame before)
//   x_clear    frame_ms over the bare program's unpaced frame, which only clears: clear_ms
//   cpu        the game's CPU time (all its threads, the GL driver's included) per second of
//              wall time; ref_cpu is the paced bare program's, cpu_x_ref the ratio
// clear_msaa_ms is the bare program's unpaced frame with a 4x multisampled screen: what a
// multisampled window costs before anything is drawn (the game's window is not one; it
// smooths the world in a layer of its own). The X server's own work is not counted. The iteration
// time is the rest phase's frame_ms. A readable table of every size and phase goes to stderr at the
// end.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "level/LevelPaths.h"
#include "platform/backend/headless/headless_backend.h"
#include "platform/engine.h"
#include "platform/frame_timing.h"
#include "platform/log.h"
#include "scenes/GamePlayScene.h"
#include "scenes/scene_list.h"

namespace fs = std::filesystem;

namespace {

// --- Processes ------------------------------------------------------------------------------

// The cores of BENCH_CPUS ("0,1", "2-3"), or nothing when it cannot be read.
std::optional<cpu_set_t> bench_cpus(std::string& text) {
    const char* env = std::getenv("BENCH_CPUS");
    text = env && *env ? env : "0,1";
    cpu_set_t set;
    CPU_ZERO(&set);
    std::stringstream in(text);
    for (std::string part; std::getline(in, part, ',');) {
        int a = -1, b = -1;
        char dash = 0;
        int n = std::sscanf(part.c_str(), "%d%c%d", &a, &dash, &b);
        if (n == 1) b = a;
        if (a < 0 || (n != 1 && (n != 3 || dash != '-')) || b < a || b >= CPU_SETSIZE)
            return std::nullopt;
        for (int c = a; c <= b; ++c)
            CPU_SET(c, &set);
    }
    return CPU_COUNT(&set) > 0 ? std::optional<cpu_set_t>(set) : std::nullopt;
}

// Starts `args` on `cpus` with its output in `log` (and `keep_fd` left open for it).
pid_t start(const std::vector<std::string>& args, const cpu_set_t& cpus, const fs::path& log,
            int keep_fd = -1) {
    pid_t pid = fork();
    if (pid != 0) return pid;
    sched_setaffinity(0, sizeof cpus, &cpus);
    int out = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out >= 0) {
        dup2(out, 1);
        dup2(out, 2);
    }
    int in = open("/dev/null", O_RDONLY);
    if (in >= 0) dup2(in, 0);
    for (int fd = 3; fd < 256; ++fd)
        if (fd != keep_fd) close(fd);
    std::vector<char*> argv;
    for (const auto& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
}

// Its exit code; -1 when it had to be killed after `limit_s` or did not exit normally.
int finish(pid_t pid, double limit_s) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(limit_s);
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string tail_of(const fs::path& file, size_t chars = 600) {
    std::ifstream in(file);
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return all.size() > chars ? "..." + all.substr(all.size() - chars) : all;
}

bool on_path(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::stringstream in(path ? path : "/usr/bin:/bin");
    for (std::string dir; std::getline(in, dir, ':');)
        if (!dir.empty() && access((fs::path(dir) / program).c_str(), X_OK) == 0) return true;
    return false;
}

// --- The run's set-up, made once ------------------------------------------------------------

struct Setup {
    std::string error;  // why nothing can be measured
    std::string cpus_text;
    cpu_set_t cpus{};
    fs::path dir;  // levels, script, data folder, shader cache, logs
    pid_t xvfb = 0;
    std::string display;
    bool warmed = false;

    Setup() = default;
    Setup(const Setup&) = delete;
    Setup& operator=(const Setup&) = delete;
    ~Setup() {
        if (xvfb > 0) {
            kill(xvfb, SIGTERM);
            finish(xvfb, 5);
        }
        // BENCH_KEEP=1 keeps the folder, its frame logs among them, for a closer look.
        const char* keep = std::getenv("BENCH_KEEP");
        if (!dir.empty() && keep && *keep && *keep != '0')
            std::fprintf(stderr, "the run's folder, kept: %s\n", dir.c_str());
        else if (!dir.empty())
            fs::remove_all(dir);
    }
};

// An X server: DISPLAY's, or an Xvfb of our own on a free display, pinned like the game.
bool start_display(Setup& s) {
    if (const char* d = std::getenv("DISPLAY"); d && *d) {
        s.display = d;
        return true;
    }
    if (!on_path("Xvfb")) {
        s.error =
            "DISPLAY is unset and Xvfb is not installed (apt-get install xvfb): no X server to "
            "open the windows on";
        return false;
    }
    int fds[2];
    if (pipe(fds) != 0) return s.error = "cannot make a pipe for Xvfb", false;
    // -displayfd: Xvfb takes the first free display and writes its number when it is ready.
    s.xvfb = start({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "1600x2600x24",
                    "-nolisten", "tcp"},
                   s.cpus, s.dir / "xvfb.log", fds[1]);
    close(fds[1]);
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    char c;
    while (poll(&p, 1, 10'000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n')
        number += c;
    close(fds[0]);
    if (number.empty()) {
        s.error = "Xvfb did not start: " + tail_of(s.dir / "xvfb.log");
        return false;
    }
    s.display = ":" + number;
    return true;
}

// The shipped level with the most grass, as the game counts it.
std::optional<int> largest_level(std::string& error) {
    platform::set_console_log(false);
    platform::EngineConfig c;
    c.assets = MOWMAZE_BUILD_DIR "/assets";
    platform::Engine engine(std::move(c));
    platform::headless::install(engine);
    scenes::register_all(engine);
    engine.open_scene_now(*engine.scene_index(scenes::kGamePlay));
    engine.step(1.0f / 60);
    level::LevelPaths* lp = level::LevelPaths::instance.get();
    if (!lp) return error = "the play scene has no LevelPaths", std::nullopt;
    auto [index, grass] = lp->most_grass_level();
    if (grass == 0) return error = "no shipped level has grass", std::nullopt;
    return index;
}

std::vector<std::string> read_lines(const fs::path& f) {
    std::vector<std::string> out;
    std::ifstream in(f);
    for (std::string l; std::getline(in, l);)
        out.push_back(l);
    return out;
}

// The moves that win a level image, from the level tool.
std::vector<std::string> solution(const fs::path& image, const fs::path& dir) {
    fs::path out = dir / "solve.txt";
    std::string cmd = std::string(MOWMAZE_BUILD_DIR "/mowmaze-levels solve ") + image.string() +
                      " > " + out.string() + " 2>&1";
    if (std::system(cmd.c_str()) != 0) return {};
    std::vector<std::string> moves;
    std::ifstream in(out);
    for (std::string m; in >> m;)
        moves.push_back(m);
    return moves;
}

constexpr int kSmallLevels = 3;  // one swing after each one's win
constexpr int kSlides = 12;      // of the largest level's solution, after its first

// The levels folder and the script of the measured run.
bool write_run(Setup& s) {
    const fs::path shipped = MOWMAZE_SOURCE_DIR "/assets/levels";
    std::optional<int> big = largest_level(s.error);
    if (!big) return false;
    char name[32];
    std::snprintf(name, sizeof name, "level%03d.png", *big);
    std::vector<std::string> moves = solution(shipped / name, s.dir);
    std::vector<std::string> fov = read_lines(shipped / "fov.txt");
    std::vector<std::string> small = solution(shipped / "level000.png", s.dir);
    if (moves.size() < 2 || small.size() != 1 || fov.size() <= size_t(*big)) {
        s.error = "cannot solve the levels with " MOWMAZE_BUILD_DIR "/mowmaze-levels";
        return false;
    }
    const fs::path levels = s.dir / "levels";
    fs::create_directories(levels);
    std::ofstream fovs(levels / "fov.txt");
    for (int i = 0; i <= kSmallLevels; ++i) {
        char copy[32];
        std::snprintf(copy, sizeof copy, "level%03d.png", i);
        fs::copy_file(i < kSmallLevels ? shipped / "level000.png" : shipped / name, levels / copy);
        fovs << fov[*big] << '\n';
    }
    fovs.close();

    // Waits for the win card are counted in frames: it eases in by frames, whatever their
    // rate (docs/scripts.md), and a slow window shows fewer frames a second.
    std::ofstream sc(s.dir / "run.script");
    sc << "set int savelevel 0\n"
          "mark menu\n"
          "wait 5\n"
          "mark play\n"
          "press PlayButton\n"
          "wait 2.5\n";
    for (int i = 0; i < kSmallLevels; ++i) {
        sc << "push " << small[0] << "\n"
           << "expect active WinPanel true\n"
              "frames 20\n"
              "mark swing\n"
              "press ContinueButton\n"
              "wait 1.25\n"
              "mark play\n"
              "wait 0.25\n"
              "expect value LevelPaths.cameraInTransition false\n";
    }
    sc << "push " << moves[0] << "\n"
       << "wait 0.5\n"
          "mark rest\n"
          "wait 4\n"
          "mark sliding\n";
    for (int i = 1; i <= kSlides && i < int(moves.size()); ++i)
        sc << "push " << moves[i] << "\n";
    sc << "mark end\n"
          "expect active WinPanel false\n";
    return true;
}

void prepare(Setup& s) {
    std::optional<cpu_set_t> cpus = bench_cpus(s.cpus_text);
    if (!cpus) {
        s.error = "BENCH_CPUS=" + s.cpus_text + " is not a list of cores such as 0,1 or 2-3";
        return;
    }
    s.cpus = *cpus;
    char tmpl[] = "/tmp/mowmaze-bench-window-XXXXXX";
    if (!mkdtemp(tmpl)) {
        s.error = "cannot make a temporary folder";
        return;
    }
    s.dir = tmpl;
    if (!start_display(s) || !write_run(s)) return;
    setenv("DISPLAY", s.display.c_str(), 1);
    unsetenv("SDL_VIDEODRIVER");  // a real window, not the offscreen driver
    setenv("MESA_SHADER_CACHE_DIR", (s.dir / "cache").c_str(), 1);
}

// Made on first use; its Xvfb and folder go when the program ends.
Setup& setup() {
    static Setup s;
    static const bool prepared = (prepare(s), true);
    (void)prepared;
    return s;
}

// --- Frame logs -----------------------------------------------------------------------------

using Frame = platform::FrameTimes;  // a line of the frame log

// The frames after each mark, by mark; a mark that comes again adds to the same phase. The
// first `skip_s` seconds after each mark are left out.
std::map<std::string, std::vector<Frame>> read_log(const fs::path& file,
                                                   const std::map<std::string, double>& skip_s) {
    std::map<std::string, std::vector<Frame>> out;
    std::string phase;  // before the first mark: ""
    double from = 0;
    bool fresh = true;
    for (const std::string& l : read_lines(file)) {
        if (l.starts_with("# frame ")) continue;
        if (l.starts_with("# ")) {
            phase = l.substr(2);
            fresh = true;
            continue;
        }
        long long n;
        Frame f;
        if (std::sscanf(l.c_str(), "%lld %lf %lf %lf %lf %lf", &n, &f.start_ms, &f.work_ms,
                        &f.present_ms, &f.interval_ms, &f.cpu_ms) != 6)
            continue;
        f.frame = n;
        if (fresh) {
            auto it = skip_s.find(phase);
            from = f.start_ms + 1000 * (it == skip_s.end() ? 0 : it->second);
            fresh = false;
        }
        if (f.start_ms >= from) out[phase].push_back(f);
    }
    return out;
}

struct Figures {
    int frames = 0;
    double fps = 0, late_pct = 0, frame_ms = 0, cpu = 0;
};

Figures figures(const std::vector<Frame>& frames, double refresh_ms) {
    Figures f;
    if (frames.empty()) return f;
    platform::FrameTiming display;  // what counts as late, as the game's readout counts it
    display.set_refresh_ms(refresh_ms);
    std::vector<double> frame_ms;
    double wall = 0, cpu = 0;
    int late = 0;
    for (const Frame& x : frames) {
        frame_ms.push_back(x.work_ms + x.present_ms);
        wall += x.interval_ms;
        cpu += x.cpu_ms;
        late += display.late(x);
    }
    std::sort(frame_ms.begin(), frame_ms.end());
    f.frames = static_cast<int>(frames.size());
    f.fps = wall > 0 ? f.frames * 1000 / wall : 0;
    f.late_pct = 100.0 * late / f.frames;
    f.frame_ms = frame_ms[frame_ms.size() / 2];
    f.cpu = wall > 0 ? cpu / wall : 0;
    return f;
}

double median_interval(const std::vector<Frame>& frames) {
    std::vector<double> v;
    for (const Frame& x : frames)
        v.push_back(x.interval_ms);
    std::sort(v.begin(), v.end());
    return v.empty() ? 1000.0 / 60 : v[v.size() / 2];
}

// --- The benchmark --------------------------------------------------------------------------

const char* const kPhases[] = {"menu", "swing", "rest", "sliding"};

struct SizeResult {
    std::string size;
    std::map<std::string, Figures> phases;
    Figures paced, clear, clear_msaa;
    double refresh_ms = 0;
};
std::vector<SizeResult>& results() {
    static std::vector<SizeResult> r;
    return r;
}

// The bare program for `seconds` at the size, its frames after the first half second.
std::optional<std::vector<Frame>> run_bare(const std::string& size, double seconds,
                                           const std::vector<std::string>& mode,
                                           const std::string& tag, std::string& error) {
    Setup& s = setup();
    fs::path log = s.dir / ("bare-" + tag + ".log");
    std::vector<std::string> args{
        MOWMAZE_BARE_BINARY, "--seconds", std::to_string(seconds), "--size", size,
        "--frame-log",       log.string()};
    args.insert(args.end(), mode.begin(), mode.end());
    int code = finish(start(args, s.cpus, s.dir / ("bare-" + tag + ".out")), seconds + 30);
    auto phases = read_log(log, {{"", 0.5}});
    if (code != 0 || phases[""].empty()) {
        error =
            "the bare program failed (" + tag + "): " + tail_of(s.dir / ("bare-" + tag + ".out"));
        return std::nullopt;
    }
    return phases[""];
}

// The game through the script at the size; false (and `error`) when the run failed.
bool run_game(const std::string& size, const fs::path& log, std::string& error,
              const fs::path& script) {
    Setup& s = setup();
    fs::path out = log;
    out += ".out";
    // BENCH_GAME=PATH measures another build of the game (one with --frame-log and mark).
    const char* game = std::getenv("BENCH_GAME");
    int code = finish(
        start({game && *game ? game : MOWMAZE_BINARY, "--scene", scenes::kGamePlay, "--levels-dir",
               (s.dir / "levels").string(), "--data-dir", (s.dir / "data").string(), "--size", size,
               "--frame-log", log.string(), "--script", script.string()},
              s.cpus, out),
        150);
    if (code != 0) {
        error = "the game's run at " + size + " failed (exit " + std::to_string(code) +
                "): " + tail_of(out);
        return false;
    }
    return true;
}

// Once per process: the shader cache and the game's kept programs (in the data folder, used
// by every run) are made before anything is measured.
bool warm_up(std::string& error) {
    Setup& s = setup();
    if (s.warmed) return true;
    fs::path script = s.dir / "warm.script";
    std::ofstream(script) << "wait 1\npress PlayButton\nwait 2.5\npush up\nframes 20\n"
                             "press ContinueButton\nwait 1.5\n";
    if (!run_game("540x960", s.dir / "warm.log", error, script)) return false;
    s.warmed = true;
    return true;
}

void BM_WindowPhases(benchmark::State& state) {
    Setup& s = setup();
    if (!s.error.empty()) return state.SkipWithError(s.error.c_str());
    const std::string size = std::to_string(state.range(0)) + "x" + std::to_string(state.range(1));
    std::string error;
    SizeResult r;
    r.size = size;
    for (auto _ : state) {
        if (!warm_up(error)) return state.SkipWithError(error.c_str());
        auto paced = run_bare(size, 4, {}, "paced-" + size, error);
        auto clear = paced ? run_bare(size, 3, {"--unpaced"}, "clear-" + size, error) : paced;
        auto msaa = clear
                        ? run_bare(size, 3, {"--unpaced", "--samples", "4"}, "msaa-" + size, error)
                        : clear;
        if (!msaa) return state.SkipWithError(error.c_str());
        fs::path log = s.dir / ("game-" + size + ".log");
        if (!run_game(size, log, error, s.dir / "run.script"))
            return state.SkipWithError(error.c_str());
        r.refresh_ms = median_interval(*paced);
        r.paced = figures(*paced, r.refresh_ms);
        r.clear = figures(*clear, r.refresh_ms);
        r.clear_msaa = figures(*msaa, r.refresh_ms);
        // Settling frames left out: start-up and the menu's first second, the end of the
        // first slide.
        auto phases = read_log(log, {{"menu", 1.0}, {"rest", 0.5}});
        for (const char* p : kPhases) {
            r.phases[p] = figures(phases[p], r.refresh_ms);
            if (r.phases[p].frames == 0)
                return state.SkipWithError(("no frames in the phase " + std::string(p)).c_str());
        }
        state.SetIterationTime(r.phases["rest"].frame_ms / 1000);
    }
    for (const char* p : kPhases) {
        const Figures& f = r.phases[p];
        const std::string k = p;
        state.counters[k + "_fps"] = f.fps;
        state.counters[k + "_late_pct"] = f.late_pct;
        state.counters[k + "_frame_ms"] = f.frame_ms;
        state.counters[k + "_x_clear"] = r.clear.frame_ms > 0 ? f.frame_ms / r.clear.frame_ms : 0;
        state.counters[k + "_cpu"] = f.cpu;
        state.counters[k + "_cpu_x_ref"] = r.paced.cpu > 0 ? f.cpu / r.paced.cpu : 0;
    }
    state.counters["ref_fps"] = r.paced.fps;
    state.counters["ref_cpu"] = r.paced.cpu;
    state.counters["clear_ms"] = r.clear.frame_ms;
    state.counters["clear_msaa_ms"] = r.clear_msaa.frame_ms;
    results().push_back(r);
}
BENCHMARK(BM_WindowPhases)
    ->Args({540, 960})
    ->Args({1080, 1920})
    ->Args({1440, 2560})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void print_table() {
    if (results().empty()) return;
    const Setup& s = setup();
    std::fprintf(stderr,
                 "\nThe game in a window (cores %s, X server %s, not counted), beside the bare "
                 "SDL + GLES program\n",
                 s.cpus_text.c_str(), s.display.c_str());
    std::fprintf(stderr, "%-10s %-8s %6s %6s %7s %9s %8s %6s %8s\n", "size", "phase", "frames",
                 "fps", "late %", "frame ms", "x clear", "cpu/s", "x ref cpu");
    for (const SizeResult& r : results()) {
        for (const char* p : kPhases) {
            const Figures& f = r.phases.at(p);
            std::fprintf(stderr, "%-10s %-8s %6d %6.1f %7.1f %9.2f %8.1f %6.2f %8.1f\n",
                         r.size.c_str(), p, f.frames, f.fps, f.late_pct, f.frame_ms,
                         r.clear.frame_ms > 0 ? f.frame_ms / r.clear.frame_ms : 0, f.cpu,
                         r.paced.cpu > 0 ? f.cpu / r.paced.cpu : 0);
        }
        std::fprintf(stderr,
                     "%-10s bare: paced %.1f fps, %.2f cpu/s, refresh %.2f ms; plain clear "
                     "%.2f ms, with 4x MSAA %.2f ms\n",
                     r.size.c_str(), r.paced.fps, r.paced.cpu, r.refresh_ms, r.clear.frame_ms,
                     r.clear_msaa.frame_ms);
    }
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    print_table();
    benchmark::Shutdown();
}
