// The least an SDL + OpenGL ES program does. By default: open a window with a GLES 3
// context, clear it, present once and exit; the start-up benchmarks run it beside the game,
// so the game's own start-up cost reads apart from the platform's.
//
// With --seconds it loops instead, each frame only clearing and presenting, in the window the
// game opens (EGL, GLES 3.0, a 24-bit depth buffer) and paced as the game paces a window
// (swap interval 1, and a timer on a fixed schedule where presenting does not wait), writing
// the game's frame log; the window benchmark runs it beside the game at the same size:
//
//   mowmaze-bare-window --seconds S [--size WxH] [--frame-log FILE] [--unpaced] [--samples N]
//
// --unpaced presents as fast as it can (swap interval 0, no timer): the cost of a plain clear.
// --samples asks for a multisampled screen: what presenting one costs by itself.
#include <GLES3/gl3.h>
#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/frame_pacer.h"
#include "platform/frame_timing.h"

namespace {

int present_once() {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_Window* w = SDL_CreateWindow("bare", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 540,
                                     960, SDL_WINDOW_OPENGL);
    if (!w) return 1;
    SDL_GLContext gl = SDL_GL_CreateContext(w);
    if (!gl) return 1;
    glClearColor(0.98f, 0.96f, 0.9f, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    SDL_GL_SwapWindow(w);
    glFinish();
    SDL_GL_DeleteContext(gl);
    SDL_DestroyWindow(w);
    SDL_Quit();
    return 0;
}

struct LoopOptions {
    int width = 540, height = 960;
    double seconds = 0;
    const char* frame_log = nullptr;
    bool paced = true;
    int samples = 0;
};

int loop(const LoopOptions& o) {
    SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
    SDL_SetHint(SDL_HINT_OPENGL_ES_DRIVER, "1");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "bare: no display (%s)\n", SDL_GetError());
        return 1;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, o.samples > 0 ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, o.samples);
    SDL_Window* w =
        SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width, o.height,
                         SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    SDL_GLContext gl = w ? SDL_GL_CreateContext(w) : nullptr;
    if (!gl) {
        std::fprintf(stderr, "bare: no window or context (%s)\n", SDL_GetError());
        return 1;
    }
    platform::FrameTiming timing;
    std::string error;
    if (o.frame_log && !timing.open_log(o.frame_log, error)) {
        std::fprintf(stderr, "bare: %s\n", error.c_str());
        return 1;
    }
    // Paced as the game paces a window.
    platform::FramePacer pacer(o.paced && SDL_GL_SetSwapInterval(1) != 0);
    if (!o.paced) SDL_GL_SetSwapInterval(0);
    SDL_DisplayMode mode;
    if (SDL_GetWindowDisplayMode(w, &mode) == 0 && mode.refresh_rate >= 24)
        timing.set_refresh_ms(1000.0 / mode.refresh_rate);
    GLint samples = 0;
    glGetIntegerv(GL_SAMPLES, &samples);
    std::fprintf(stderr, "bare: %dx%d, %d samples, %s, %s\n", o.width, o.height, samples,
                 o.paced ? "paced" : "unpaced", glGetString(GL_RENDERER));
    glClearColor(0.98f, 0.96f, 0.9f, 1);

    // Measured as the game's backend measures a frame (FrameTiming's stopwatch): from its
    // start (events) to the swap, then the swap and the wait for the frame before it (at
    // most one frame queued).
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(o.seconds);
    GLsync previous = nullptr;
    bool quit = false;
    while (!quit && std::chrono::steady_clock::now() < end) {
        timing.frame_starts();
        SDL_Event e;
        while (SDL_PollEvent(&e))
            if (e.type == SDL_QUIT) quit = true;
        int pw, ph;
        SDL_GL_GetDrawableSize(w, &pw, &ph);
        glViewport(0, 0, pw, ph);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        timing.work_done();
        if (o.paced) {
            pacer.before_present(timing.refresh_ms());
            timing.presenting();
        }
        SDL_GL_SwapWindow(w);
        if (previous) {
            glClientWaitSync(previous, GL_SYNC_FLUSH_COMMANDS_BIT, 1'000'000'000);
            glDeleteSync(previous);
        }
        previous = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
        timing.presented();
        if (o.paced) pacer.after_present(timing.refresh_ms());
    }
    if (previous) glDeleteSync(previous);
    SDL_GL_DeleteContext(gl);
    SDL_DestroyWindow(w);
    SDL_Quit();
    return 0;
}

bool read_size(const char* s, int& w, int& h) {
    char x;
    return std::sscanf(s, "%d%c%d", &w, &x, &h) == 3 && x == 'x' && w > 0 && h > 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 1) return present_once();
    LoopOptions o;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        const char* v = i + 1 < argc ? argv[i + 1] : nullptr;
        if (a == "--unpaced") {
            o.paced = false;
        } else if (a == "--size" && v && read_size(v, o.width, o.height)) {
            ++i;
        } else if (a == "--seconds" && v && std::atof(v) > 0) {
            o.seconds = std::atof(v);
            ++i;
        } else if (a == "--frame-log" && v) {
            o.frame_log = v;
            ++i;
        } else if (a == "--samples" && v && std::atoi(v) >= 0) {
            o.samples = std::atoi(v);
            ++i;
        } else {
            std::fprintf(stderr,
                         "usage: mowmaze-bare-window [--seconds S [--size WxH] [--frame-log FILE] "
                         "[--unpaced] [--samples N]]\n");
            return 2;
        }
    }
    if (o.seconds <= 0) {
        std::fprintf(stderr, "bare: the loop needs --seconds S\n");
        return 2;
    }
    return loop(o);
}
