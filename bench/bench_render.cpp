// Frame time of the largest level on the real renderer (offscreen, llvmpipe), beside a frame
// that only clears the screen and a minimal instanced draw of the same triangle count, in the
// same context: the frame at rest, the frame while the mower slides, and the whole redraw.
// The start-up times are in bench_startup.cpp.
#include <GLES3/gl3.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "frontend/UI_Manager.h"
#include "level/LevelPaths.h"
#include "platform/backend/sdl/sdl_backend.h"
#include "platform/engine.h"
#include "platform/gles3/renderer.h"
#include "platform/input.h"
#include "platform/log.h"
#include "scenes/GamePlayScene.h"
#include "scenes/scene_list.h"

using namespace platform;

namespace {

struct LargestLevel {
    LargestLevel(int w, int h) : engine(config()) {
        std::string error;
        window = sdl::Backend::open(engine, {w, h, "bench"}, error);
        if (!window) return;
        scenes::register_all(engine);
        engine.open_scene_now(*engine.scene_index(scenes::kGamePlay));
        for (int i = 0; i < 3; ++i)
            platform::run_frame(engine, *window);
        level::LevelPaths& lp = *level::LevelPaths::instance;
        lp.count = lp.storeLvlNumber = lp.most_grass_level().first;
        lp.build_level();
        // In play as after Play: the menu gone, the HUD (and with it the joystick) up.
        engine.find("MainMenu")->set_active(false);
        frontend::UI_Manager::instance->show_panel(frontend::UI_Manager::Hud);
        for (int i = 0; i < 30; ++i)
            platform::run_frame(engine, *window);
    }
    // Offscreen unless a video driver is named: SDL_VIDEODRIVER=x11 measures a real window
    // (on DISPLAY).
    static EngineConfig config() {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        EngineConfig c;
        c.assets = MOWMAZE_BUILD_DIR "/assets";
        return c;
    }
    Engine engine;
    std::unique_ptr<sdl::Backend> window;
};

const char* kVs = R"(#version 300 es
layout(location = 0) in vec3 a_pos;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec4 i_offset;
uniform mat4 u_vp;
out float v_light;
void main() {
    v_light = 0.5 + 0.5 * max(dot(a_normal, vec3(0.3, 0.9, -0.3)), 0.0);
    gl_Position = u_vp * vec4(a_pos + i_offset.xyz, 1.0);
})";
const char* kFs = R"(#version 300 es
precision mediump float;
in float v_light;
out vec4 frag;
void main() { frag = vec4(vec3(0.4, 0.5, 0.6) * v_light, 1.0); })";

GLuint shader(GLenum kind, const char* src) {
    GLuint s = glCreateShader(kind);
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    return s;
}

static void BM_GameFrameLargestLevel(benchmark::State& state) {
    LargestLevel s(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    if (!s.window) return state.SkipWithError("no offscreen context");
    auto& r = s.window->renderer();
    for (auto _ : state) {
        r.draw(s.window->pixel_width(), s.window->pixel_height());
        glFinish();
    }
    state.counters["triangles"] = r.stats().triangles;
    state.counters["draws"] = r.stats().draw_calls;
}
BENCHMARK(BM_GameFrameLargestLevel)
    ->Args({540, 960})
    ->Args({1080, 1920})
    ->Unit(benchmark::kMillisecond);

using SteadyClock = std::chrono::steady_clock;

double ms(SteadyClock::time_point a, SteadyClock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
    return v[v.size() / 2];
}

// The frame that only clears colour and depth, as the reference; milliseconds.
double clear_only(int w, int h) {
    auto t0 = SteadyClock::now();
    glViewport(0, 0, w, h);
    glClearColor(0.2f, 0.3f, 0.4f, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glFinish();
    return ms(t0, SteadyClock::now());
}

// The clear-only frames beside the game's frames. The game's picture stays on the screen
// from one frame to the next, so the screen is cleared in turns of ten clears after every
// ten game frames; the game is then told that its picture is gone, and its next frame, drawn
// whole, is left out of the figures.
struct ScreenClears {
    ScreenClears(gles3::Renderer& r, int w, int h, bool on_screen)
        : r(r), w(w), h(h), on_screen(on_screen) {
        r.set_screen_keeps_pixels(on_screen);
    }
    // Before a game frame; false when that frame is to be left out.
    bool take_turn() {
        if (++frames % 10 != 0) return true;
        for (int i = 0; i < 10; ++i)
            ms.push_back(clear_only(w, h));
        r.set_screen_keeps_pixels(on_screen);
        return false;
    }
    gles3::Renderer& r;
    int w, h;
    bool on_screen;
    int frames = 0;
    std::vector<double> ms;
};

void report(benchmark::State& state, const std::vector<double>& game,
            const std::vector<double>& clear, const gles3::Renderer& r) {
    double g = median(game), c = median(clear);
    state.counters["game_ms"] = g;
    state.counters["clear_ms"] = c;
    state.counters["ratio"] = c > 0 ? g / c : 0;
    state.counters["triangles"] = r.stats().triangles;
    state.counters["frames"] = static_cast<double>(game.size());
}

}  // namespace

// The game frame at rest (the renderer's own frame path) and a frame that only clears colour
// and depth, taken in turns in one run so that both see the same machine; the ratio is the
// figure to watch. on_screen=1: changes drawn straight on the screen, as offscreen runs do;
// 0: in a picture of the renderer's own, copied to the screen each frame, as in a window.
static void BM_GameFrameAgainstClearOnly(benchmark::State& state) {
    LargestLevel s(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    if (!s.window) return state.SkipWithError("no offscreen context");
    auto& r = s.window->renderer();
    int w = s.window->pixel_width(), h = s.window->pixel_height();
    ScreenClears clears(r, w, h, state.range(2) != 0);
    std::vector<double> game, redrawn;
    for (auto _ : state) {
        bool counts = clears.take_turn();
        auto t0 = SteadyClock::now();
        r.render();
        glFinish();
        if (!counts) continue;
        game.push_back(ms(t0, SteadyClock::now()));
        redrawn.push_back(double(r.stats().redrawn_pixels) / (double(w) * h));
    }
    report(state, game, clears.ms, r);
    state.counters["redrawn_share"] = median(redrawn);
}
BENCHMARK(BM_GameFrameAgainstClearOnly)
    ->ArgNames({"w", "h", "on_screen"})
    ->Args({540, 960, 1})
    ->Args({1080, 1920, 1})
    ->Args({540, 960, 0})
    ->Args({1080, 1920, 0})
    ->Unit(benchmark::kMillisecond);

// Whole game frames (update and render) while the mower slides to and fro across the largest
// level, against the clear-only frame: only the frames in which the mower moved count. A won
// level is built again, and the frames of its swing are left out.
static void BM_SlidingFrameAgainstClearOnly(benchmark::State& state) {
    LargestLevel s(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    if (!s.window) return state.SkipWithError("no offscreen context");
    auto& r = s.window->renderer();
    int w = s.window->pixel_width(), h = s.window->pixel_height();
    ScreenClears clears(r, w, h, state.range(2) != 0);
    Input& in = Input::of(s.engine);
    const Key turns[] = {Key::Right, Key::Up, Key::Left, Key::Down};
    int turn = 0, still = 0, settle = 0;
    Key held = Key::Right;
    bool holding = false;
    Vector3 last{};
    std::vector<double> game, redrawn;
    for (auto _ : state) {
        if (holding) in.release(held), holding = false;
        bool counts = clears.take_turn();
        auto t0 = SteadyClock::now();
        s.engine.step(1.0f / 60.0f);
        glFinish();
        double t = ms(t0, SteadyClock::now());
        GameObject* player = s.engine.find("Player");
        Vector3 now = player ? player->transform().position() : Vector3{};
        bool moved = player && (now - last).magnitude() > 1e-4f;
        last = now;
        if (settle > 0) {
            --settle;
            continue;
        }
        if (moved) {
            if (counts) game.push_back(t);
            redrawn.push_back(double(r.stats().redrawn_pixels) / (double(w) * h));
            still = 0;
        } else if (GameObject* win = s.engine.find("WinPanel"); win && win->active_in_hierarchy()) {
            level::LevelPaths::instance->build_level();
            settle = 150;
        } else if (++still >= 2) {
            held = turns[turn++ % 4];
            in.press(held);
            holding = true;
            still = 0;
        }
    }
    report(state, game, clears.ms, r);
    state.counters["redrawn_share"] = median(redrawn);
}
BENCHMARK(BM_SlidingFrameAgainstClearOnly)
    ->ArgNames({"w", "h", "on_screen"})
    ->Args({540, 960, 1})
    ->Args({1080, 1920, 1})
    ->Args({540, 960, 0})
    ->Args({1080, 1920, 0})
    ->Iterations(600)
    ->Unit(benchmark::kMillisecond);

// The whole redraw of the frame (what every frame cost before only changes were drawn).
static void BM_WholeRedrawAgainstClearOnly(benchmark::State& state) {
    LargestLevel s(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    if (!s.window) return state.SkipWithError("no offscreen context");
    auto& r = s.window->renderer();
    int w = s.window->pixel_width(), h = s.window->pixel_height();
    std::vector<double> game, clear;
    for (auto _ : state) {
        auto t0 = SteadyClock::now();
        r.draw(w, h);
        glFinish();
        game.push_back(ms(t0, SteadyClock::now()));
        clear.push_back(clear_only(w, h));
    }
    report(state, game, clear, r);
}
BENCHMARK(BM_WholeRedrawAgainstClearOnly)
    ->Args({540, 960})
    ->Args({1080, 1920})
    ->Unit(benchmark::kMillisecond);

// One whole frame drawn into the bound framebuffer and finished; kept out of line so that
// a profiler can count it alone (valgrind --toggle-collect=*draw_whole*).
[[gnu::noinline]] void draw_whole(gles3::Renderer& r, int w, int h) {
    r.draw(w, h);
    glFinish();
}

// The play scene as it opens, the menu up over every wall of the grid standing full height
// behind the turning mower.
struct MenuOverBoard {
    MenuOverBoard(int w, int h) : engine(LargestLevel::config()) {
        std::string error;
        window = sdl::Backend::open(engine, {w, h, "bench"}, error);
        if (!window) return;
        scenes::register_all(engine);
        engine.open_scene_now(*engine.scene_index(scenes::kGamePlay));
        for (int i = 0; i < 60; ++i)
            platform::run_frame(engine, *window);
    }
    Engine engine;
    std::unique_ptr<sdl::Backend> window;
};

static void BM_WholeRedrawMenu(benchmark::State& state) {
    MenuOverBoard s(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    if (!s.window) return state.SkipWithError("no offscreen context");
    auto& r = s.window->renderer();
    for (auto _ : state)
        draw_whole(r, s.window->pixel_width(), s.window->pixel_height());
    state.counters["triangles"] = r.stats().triangles;
    state.counters["draws"] = r.stats().draw_calls;
}
BENCHMARK(BM_WholeRedrawMenu)->Args({540, 960})->Args({1080, 1920})->Unit(benchmark::kMillisecond);

// A level framed wide in play, drawn whole as every frame of the camera swing is: at rest,
// and with the view on its way out to the garden beside the board, `swing` units aside.
static void BM_WholeRedrawWideLevel(benchmark::State& state) {
    LargestLevel s(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    if (!s.window) return state.SkipWithError("no offscreen context");
    level::LevelPaths& lp = *level::LevelPaths::instance;
    lp.count = lp.storeLvlNumber = static_cast<int>(state.range(2));
    lp.build_level();
    if (lp.cam && lp.storeLvlNumber < static_cast<int>(lp.fovValues.size()))
        lp.cam->field_of_view = static_cast<float>(lp.fovValues[lp.storeLvlNumber]);
    for (int i = 0; i < 30; ++i)
        platform::run_frame(s.engine, *s.window);
    if (lp.cam && state.range(3)) {
        // The swing as the game runs it at 60 frames a second, stopped once the view is that
        // far out (steps of a fixed time: a slow run would otherwise jump past it).
        lp.cameraInTransition = true;
        lp.moveCam();
        for (int i = 0;
             i < 600 && lp.cam->transform().position().x < lp.startingX + float(state.range(3));
             ++i)
            s.engine.step(1.0f / 60.0f);
    }
    auto& r = s.window->renderer();
    for (auto _ : state)
        draw_whole(r, s.window->pixel_width(), s.window->pixel_height());
    state.counters["triangles"] = r.stats().triangles;
    state.counters["draws"] = r.stats().draw_calls;
    if (lp.cam) state.counters["camera_x"] = lp.cam->transform().position().x;
}
BENCHMARK(BM_WholeRedrawWideLevel)
    ->ArgNames({"w", "h", "level", "swing"})
    ->Args({1080, 1920, 249, 0})
    ->Args({1080, 1920, 249, 6})
    ->Unit(benchmark::kMillisecond);

// The same number of triangles as the game frame, as one instanced draw of one mesh.
static void BM_MinimalInstancedSameTriangles(benchmark::State& state) {
    LargestLevel s(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    if (!s.window) return state.SkipWithError("no offscreen context");
    auto& r = s.window->renderer();
    r.draw(s.window->pixel_width(), s.window->pixel_height());
    int triangles = r.stats().triangles;
    MeshData mesh = build_mesh(MeshKind::RoundedBox, 8);
    int count = static_cast<int>(triangles / mesh.triangle_count());
    GLuint prog = glCreateProgram();
    glAttachShader(prog, shader(GL_VERTEX_SHADER, kVs));
    glAttachShader(prog, shader(GL_FRAGMENT_SHADER, kFs));
    glLinkProgram(prog);
    std::vector<float> v;
    for (size_t i = 0; i < mesh.positions.size(); ++i)
        v.insert(v.end(), {mesh.positions[i].x, mesh.positions[i].y, mesh.positions[i].z,
                           mesh.normals[i].x, mesh.normals[i].y, mesh.normals[i].z});
    std::vector<float> offsets;
    for (int i = 0; i < count; ++i)
        offsets.insert(offsets.end(), {float(i % 20), 0, float(i / 20 % 30), 0});
    GLuint vao, vbo, ebo, ibo;
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    glGenBuffers(1, &vbo);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, v.size() * 4, v.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 24, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 24, reinterpret_cast<void*>(12));
    glGenBuffers(1, &ebo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, mesh.indices.size() * 4, mesh.indices.data(),
                 GL_STATIC_DRAW);
    glGenBuffers(1, &ibo);
    glBindBuffer(GL_ARRAY_BUFFER, ibo);
    glBufferData(GL_ARRAY_BUFFER, offsets.size() * 4, offsets.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, 16, nullptr);
    glVertexAttribDivisor(2, 1);
    Camera* cam = Camera::main();
    int w = s.window->pixel_width(), h = s.window->pixel_height();
    Matrix4 vp = Matrix4::perspective(cam->field_of_view, float(w) / h, 0.1f, 500) *
                 Matrix4::view(cam->transform().position(), cam->transform().rotation());
    glUseProgram(prog);
    glUniformMatrix4fv(glGetUniformLocation(prog, "u_vp"), 1, GL_FALSE, vp.m);
    glEnable(GL_DEPTH_TEST);
    for (auto _ : state) {
        glViewport(0, 0, w, h);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(mesh.indices.size()),
                                GL_UNSIGNED_INT, nullptr, count);
        glFinish();
    }
    state.counters["triangles"] = static_cast<double>(count * mesh.triangle_count());
}
BENCHMARK(BM_MinimalInstancedSameTriangles)
    ->Args({540, 960})
    ->Args({1080, 1920})
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    set_console_log(false);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}
