// SDL2 window, GLES context, events and frame pacing.
#include "platform/backend/sdl/sdl_backend.h"

#include <EGL/egl.h>
#include <GLES3/gl3.h>
#include <SDL.h>

#include <cstdlib>
#include <cstring>
// AddressSanitizer builds (g++ says so with __SANITIZE_ADDRESS__, clang with __has_feature).
#if defined(__SANITIZE_ADDRESS__)
#define MOWMAZE_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MOWMAZE_ASAN 1
#endif
#endif
#if defined(MOWMAZE_ASAN)
#include <dlfcn.h>
#include <link.h>
#endif

#include "platform/backend/sdl/audio_device.h"
#include "platform/backend/sdl/text_entry.h"
#include "platform/frame_pacer.h"
#include "platform/frame_readout.h"
#include "platform/frame_timing.h"
#include "platform/gles3/renderer.h"
#include "platform/gles3/screen_read.h"
#include "platform/input.h"
#include "platform/log.h"

namespace platform::sdl {

namespace {

// Asks EGL to keep the window's pixels across a swap; true when it does.
bool preserve_buffer() {
    EGLDisplay display = eglGetCurrentDisplay();
    EGLSurface surface = eglGetCurrentSurface(EGL_DRAW);
    if (display == EGL_NO_DISPLAY || surface == EGL_NO_SURFACE) return false;
    EGLint behaviour = 0;
    return eglSurfaceAttrib(display, surface, EGL_SWAP_BEHAVIOR, EGL_BUFFER_PRESERVED) &&
           eglQuerySurface(display, surface, EGL_SWAP_BEHAVIOR, &behaviour) &&
           behaviour == EGL_BUFFER_PRESERVED;
}

#if defined(MOWMAZE_ASAN)
// Under AddressSanitizer: every library loaded once the context exists (the GL driver and
// its EGL vendor library among them) stays mapped until exit. The driver keeps some memory
// for the life of the process and unloads itself on shutdown; kept mapped, that memory is
// still reachable from its globals and the leak check at exit reports only our own leaks.
void keep_libraries_loaded() {
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) {
            if (info->dlpi_name && *info->dlpi_name)
                (void)dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            return 0;
        },
        nullptr);
}
#else
void keep_libraries_loaded() {}
#endif
}  // namespace

// What a window manager's title bar and borders take of the display's usable height.
constexpr int kTitleBarRoom = 60;

// The longest wait for the window's events while the game is paused.
constexpr int kPausedWaitMs = 100;

struct Backend::Impl {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    GLsync previous_frame = nullptr;  // done once the GPU has drawn the frame before
    ~Impl() {
        if (previous_frame) glDeleteSync(previous_frame);
        if (context) SDL_GL_DeleteContext(context);
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
};

std::unique_ptr<Backend> Backend::open(Engine& engine, const WindowOptions& options,
                                       std::string& error) {
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    // GLES through EGL everywhere, so the same context code serves X11 and offscreen.
    SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
    SDL_SetHint(SDL_HINT_OPENGL_ES_DRIVER, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("no display to open a window on (") + SDL_GetError() +
                "); run under Xvfb, or set SDL_VIDEODRIVER=offscreen to render without a display";
        return nullptr;
    }
    std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    bool offscreen = driver == "offscreen";
    if ((offscreen && !asked) || driver == "dummy") {
        // SDL fell back by itself: there is no display, and nobody asked for an invisible run.
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        error =
            "no display to open a window on; run under Xvfb, or set "
            "SDL_VIDEODRIVER=offscreen to render without a display";
        return nullptr;
    }
    std::unique_ptr<Backend> b(new Backend(engine));
    b->impl_ = std::make_unique<Impl>();
    b->offscreen_ = offscreen;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    // No multisampled window: a window multisampled is resolved whole at every present, so
    // the renderer smooths the world's edges in a picture of its own instead.
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 0);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    int width = options.width, height = options.height;
    // A window nobody gave a size fits the display's usable height (the panels and the
    // title bar taken off), in its shape.
    SDL_Rect usable;
    if (options.fit_display && !offscreen && SDL_GetDisplayUsableBounds(0, &usable) == 0) {
        const int room = usable.h - kTitleBarRoom;
        if (room > 0 && height > room) {
            width = std::max(1, width * room / height);
            height = room;
        }
    }
    b->impl_->window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED_DISPLAY(0),
                                        SDL_WINDOWPOS_CENTERED_DISPLAY(0), width, height, flags);
    if (!b->impl_->window) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return nullptr;
    }
    b->impl_->context = SDL_GL_CreateContext(b->impl_->window);
    if (!b->impl_->context) {
        error = std::string("cannot create an OpenGL ES 3.0 context: ") + SDL_GetError();
        return nullptr;
    }
    keep_libraries_loaded();
    // A window waits for the display; where the driver does not (the swap returns at
    // once), the pacer's timer does. Offscreen runs go as fast as the CPU allows.
    if (offscreen)
        SDL_GL_SetSwapInterval(0);
    else
        b->pacer_ = std::make_unique<FramePacer>(SDL_GL_SetSwapInterval(1) != 0);
    SDL_DisplayMode mode;
    if (SDL_GetWindowDisplayMode(b->impl_->window, &mode) == 0 && mode.refresh_rate >= 24)
        engine.frame_timing().set_refresh_ms(1000.0 / mode.refresh_rate);
    engine.app().set_url_opener(
        [](const std::string& url) { return SDL_OpenURL(url.c_str()) == 0; });
    auto renderer = gles3::Renderer::create(engine, error);
    if (!renderer) return nullptr;
    b->renderer_ = renderer.get();
    engine.add_system(std::move(renderer));
    engine.display().set_size(b->pixel_width(), b->pixel_height());
    b->renderer_->set_target_size(b->pixel_width(), b->pixel_height());
    // Offscreen, the screen is a pbuffer: presenting it leaves its pixels as they are. A
    // window keeps them where EGL lets the buffer be preserved across a swap: then only what
    // changed is drawn and nothing is copied whole.
    b->renderer_->set_screen_keeps_pixels(offscreen || preserve_buffer());
    // Offscreen runs (tests, benchmarks, screenshots) draw one sample a pixel, as they did.
    b->renderer_->set_smoothing(offscreen ? 0 : 4);
    b->audio_ = AudioDevice::open(Audio::of(engine));
    b->text_entry_ = std::make_unique<TextEntry>(engine);
    FrameReadout::of(engine);  // F3
    b->last_ticks_ = SDL_GetPerformanceCounter();
    log_info(std::string("video: ") + driver + ", " +
             reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    return b;
}

Backend::Backend(Engine& engine) : engine_(engine) {}
Backend::~Backend() {
    text_entry_.reset();
    audio_.reset();
}

int Backend::pixel_width() const {
    int w, h;
    SDL_GL_GetDrawableSize(impl_->window, &w, &h);
    return w;
}

int Backend::pixel_height() const {
    int w, h;
    SDL_GL_GetDrawableSize(impl_->window, &w, &h);
    return h;
}

namespace {
std::optional<Key> key_of(SDL_Keycode k) {
    switch (k) {
        case SDLK_SPACE:
            return Key::Space;
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
            return Key::Escape;
        case SDLK_HOME:
        case SDLK_AC_HOME:
            return Key::Home;
        case SDLK_LEFT:
            return Key::Left;
        case SDLK_RIGHT:
            return Key::Right;
        case SDLK_UP:
            return Key::Up;
        case SDLK_DOWN:
            return Key::Down;
        case SDLK_w:
            return Key::W;
        case SDLK_a:
            return Key::A;
        case SDLK_s:
            return Key::S;
        case SDLK_d:
            return Key::D;
        case SDLK_F3:
            return Key::F3;
        case SDLK_TAB:
            return Key::Tab;
        default:
            return std::nullopt;
    }
}
}  // namespace

bool Backend::begin_frame() {
    engine_.frame_timing().frame_starts();
    Input& in = Input::of(engine_);
    int ww, wh;
    SDL_GetWindowSize(impl_->window, &ww, &wh);
    int pw = pixel_width(), ph = pixel_height();
    // Mouse coordinates come in window points; the UI works in drawable pixels.
    float sx = ww > 0 ? float(pw) / ww : 1, sy = wh > 0 ? float(ph) / wh : 1;
    SDL_Event e;
    // Paused, the frame sleeps until the window has something to say.
    if (paused()) SDL_WaitEventTimeout(nullptr, kPausedWaitMs);
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                // The close button quits as the game's own quit does: the frame ends, the
                // run loop stops and the store is committed.
                engine_.app().quit();
                set_paused(false, false);
                break;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                        set_paused(hidden_, true);
                        break;
                    case SDL_WINDOWEVENT_FOCUS_GAINED:
                        set_paused(hidden_, false);
                        break;
                    case SDL_WINDOWEVENT_MINIMIZED:
                    case SDL_WINDOWEVENT_HIDDEN:
                        set_paused(true, unfocused_);
                        break;
                    case SDL_WINDOWEVENT_RESTORED:
                    case SDL_WINDOWEVENT_SHOWN:
                        set_paused(false, unfocused_);
                        break;
                    default:
                        break;
                }
                break;
            case SDL_KEYDOWN:
                // F11 and Alt+Enter switch to the whole screen and back; the game sees neither.
                if (!e.key.repeat &&
                    (e.key.keysym.sym == SDLK_F11 ||
                     (e.key.keysym.sym == SDLK_RETURN && (e.key.keysym.mod & KMOD_ALT)))) {
                    toggle_fullscreen();
                    break;
                }
                if (auto k = key_of(e.key.keysym.sym); k && !e.key.repeat) in.press(*k);
                break;
            case SDL_KEYUP:
                if (auto k = key_of(e.key.keysym.sym)) in.release(*k);
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                if (e.button.which == SDL_TOUCH_MOUSEID) break;  // touches arrive on their own
                in.pointer({e.type == SDL_MOUSEBUTTONDOWN ? PointerEvent::Type::Down
                                                          : PointerEvent::Type::Up,
                            0,
                            {e.button.x * sx, e.button.y * sy}});
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which == SDL_TOUCH_MOUSEID || !(e.motion.state & SDL_BUTTON_LMASK))
                    break;
                in.pointer({PointerEvent::Type::Move, 0, {e.motion.x * sx, e.motion.y * sy}});
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERUP:
            case SDL_FINGERMOTION: {
                auto type = e.type == SDL_FINGERDOWN ? PointerEvent::Type::Down
                            : e.type == SDL_FINGERUP ? PointerEvent::Type::Up
                                                     : PointerEvent::Type::Move;
                in.pointer({type,
                            1 + static_cast<int>(e.tfinger.fingerId % 1000),
                            {e.tfinger.x * pw, e.tfinger.y * ph}});
                break;
            }
            default:
                break;
        }
    }
    engine_.display().set_size(pw, ph);
    renderer_->set_target_size(pw, ph);
    return true;
}

void Backend::set_paused(bool hidden, bool unfocused) {
    const bool was = paused();
    hidden_ = hidden, unfocused_ = unfocused;
    if (was == paused()) return;
    if (audio_) audio_->set_paused(paused());
    // The time away is no time in the game: the next frame steps as if it followed at once.
    last_ticks_ = SDL_GetPerformanceCounter();
    log_info(paused() ? "window: paused while hidden or out of focus" : "window: resumed");
}

void Backend::toggle_fullscreen() {
    const Uint32 to = fullscreen() ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP;
    if (SDL_SetWindowFullscreen(impl_->window, to) != 0)
        log_error(std::string("window: cannot switch the whole screen: ") + SDL_GetError());
}

bool Backend::sound_paused() const {
    return audio_ && audio_->paused();
}

bool Backend::fullscreen() const {
    return (SDL_GetWindowFlags(impl_->window) & SDL_WINDOW_FULLSCREEN_DESKTOP) ==
           SDL_WINDOW_FULLSCREEN_DESKTOP;
}

void Backend::end_frame() {
    text_entry_->update();
    write_captures(engine_);
    if (audio_) audio_->update();
    FrameTiming& timing = engine_.frame_timing();
    timing.work_done();
    if (pacer_) {
        pacer_->before_present(timing.refresh_ms());
        timing.presenting();
    }
    SDL_GL_SwapWindow(impl_->window);
    // Where presenting never blocks (offscreen, no vsync) the loop would run ahead of the
    // GPU and queue frames without limit, memory growing with them. Waiting for the frame
    // before this one keeps at most one frame queued while the next is built.
    if (impl_->previous_frame) {
        glClientWaitSync(impl_->previous_frame, GL_SYNC_FLUSH_COMMANDS_BIT, 1'000'000'000);
        glDeleteSync(impl_->previous_frame);
    }
    impl_->previous_frame = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    timing.presented();
    if (pacer_ && pacer_->after_present(timing.refresh_ms()))
        log_info("video: presenting does not wait for the display; frames are paced by a timer");
}

float Backend::frame_delta() {
    if (offscreen_) return 1.0f / 60.0f;  // deterministic, like the headless step
    uint64_t now = SDL_GetPerformanceCounter();
    float dt =
        static_cast<float>(double(now - last_ticks_) / double(SDL_GetPerformanceFrequency()));
    last_ticks_ = now;
    return dt;
}

std::optional<Texture> Backend::capture(int scale, std::string& error) {
    scale = capture_scale(scale, pixel_width(), pixel_height());
    int w = pixel_width() * scale, h = pixel_height() * scale;
    GLuint fbo = 0, color = 0, depth = 0;
    if (scale > 1) {
        // Draw the frame again, larger, into an offscreen framebuffer laid out for that size.
        glGenFramebuffers(1, &fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glGenRenderbuffers(1, &color);
        glBindRenderbuffer(GL_RENDERBUFFER, color);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
        glGenRenderbuffers(1, &depth);
        glBindRenderbuffer(GL_RENDERBUFFER, depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            error = "cannot make a " + std::to_string(w) + "x" + std::to_string(h) + " framebuffer";
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            glDeleteFramebuffers(1, &fbo);
            glDeleteRenderbuffers(1, &color);
            glDeleteRenderbuffers(1, &depth);
            return std::nullopt;
        }
        // The UI is laid out in canvas units, so only the viewport grows.
        renderer_->draw(w, h);
    }
    Texture t = gles3::read_screen(w, h);
    if (fbo) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers(1, &fbo);
        glDeleteRenderbuffers(1, &color);
        glDeleteRenderbuffers(1, &depth);
    }
    return t;
}

}  // namespace platform::sdl

namespace platform {

std::unique_ptr<platform::Backend> open_window(Engine& engine, const BackendOptions& options,
                                               std::string& error) {
    return sdl::Backend::open(engine, options, error);
}

}  // namespace platform
