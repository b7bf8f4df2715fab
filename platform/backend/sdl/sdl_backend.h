// The desktop backend: an SDL2 window with an OpenGL ES 3.0 context, events fed to the
// engine's input, and frame pacing. It runs on a real display, under Xvfb, and with
// SDL_VIDEODRIVER=offscreen (EGL, no X server). Only this folder talks to SDL and GL.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "platform/engine.h"
#include "platform/texture.h"

namespace platform::sdl {

struct WindowOptions {
    int width = 540, height = 960;  // portrait, in screen points
    std::string title = "Mow Maze";
};

class Renderer;
class AudioDevice;

class Backend {
  public:
    // Opens the window and context and installs the renderer and audio on the engine.
    // Nothing (and `error`) when there is no display to draw on.
    static std::unique_ptr<Backend> open(Engine& engine, const WindowOptions& options,
                                         std::string& error);
    ~Backend();

    // Reads pending events into the engine's input; false once the window was closed.
    bool poll();
    // Shows the frame just drawn.
    void present();
    // Seconds since the previous call (the real frame time), or a fixed 1/60 offscreen.
    float frame_delta();
    bool offscreen() const { return offscreen_; }
    int pixel_width() const;
    int pixel_height() const;
    // The frame last drawn, read back from the GPU; `scale` re-renders it that much larger
    // through an offscreen framebuffer.
    std::optional<Texture> capture(int scale = 1);
    // Carries out the frame's capture requests, writing under `folder`.
    void take_captures(const std::filesystem::path& folder);

    Renderer& renderer() { return *renderer_; }

  private:
    explicit Backend(Engine& engine);
    Engine& engine_;
    struct Impl;
    std::unique_ptr<Impl> impl_;
    Renderer* renderer_ = nullptr;
    std::unique_ptr<AudioDevice> audio_;
    bool offscreen_ = false;
    uint64_t last_ticks_ = 0;
};

// One frame in the window: events, the engine's step, captures, then the swap. False once
// the window was closed.
bool frame(Engine& engine, Backend& backend);

}  // namespace platform::sdl
