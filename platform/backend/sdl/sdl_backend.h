// The desktop backend: an SDL2 window with an OpenGL ES 3.0 context drawn on by the GL
// renderer (platform/gles3), events fed to the engine's input, text entry, and frame pacing.
// It runs on a real display, under Xvfb, and with SDL_VIDEODRIVER=offscreen (EGL, no X
// server). Only this folder talks to SDL.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "platform/backend.h"
#include "platform/engine.h"
#include "platform/texture.h"

namespace platform::gles3 {
class Renderer;
}

namespace platform {
class FramePacer;
}

namespace platform::sdl {

using WindowOptions = BackendOptions;

class AudioDevice;
class TextEntry;

class Backend : public platform::Backend {
  public:
    // Opens the window and context and installs the renderer and audio on the engine.
    // Nothing (and `error`) when there is no display to draw on.
    static std::unique_ptr<Backend> open(Engine& engine, const WindowOptions& options,
                                         std::string& error);
    ~Backend() override;

    // Reads pending events into the engine's input; false once the window was closed.
    bool begin_frame() override;
    // Seconds since the previous frame (the real frame time), or a fixed 1/60 offscreen.
    float frame_delta() override;
    // Turns text input on or off with the UI's focus, carries out the frame's captures, tops
    // up the audio device and shows the frame.
    void end_frame() override;
    // The frame last drawn, read back from the GPU; `scale` re-renders it that much larger
    // through an offscreen framebuffer.
    std::optional<Texture> capture(int scale, std::string& error) override;
    bool draws() const override { return true; }
    // Hidden (minimised) or out of focus: each frame then only waits for the window's
    // events, a tenth of a second at the most.
    bool paused() const override { return hidden_ || unfocused_; }
    bool sound_paused() const;
    // Between the window and the whole screen, as F11 and Alt+Enter do.
    void toggle_fullscreen();
    bool fullscreen() const;

    bool offscreen() const { return offscreen_; }
    int pixel_width() const;
    int pixel_height() const;
    gles3::Renderer& renderer() { return *renderer_; }

  private:
    explicit Backend(Engine& engine);

    Engine& engine_;
    struct Impl;
    std::unique_ptr<Impl> impl_;
    gles3::Renderer* renderer_ = nullptr;
    std::unique_ptr<AudioDevice> audio_;
    std::unique_ptr<TextEntry> text_entry_;
    bool offscreen_ = false;
    bool hidden_ = false, unfocused_ = false;
    void set_paused(bool hidden, bool unfocused);
    std::unique_ptr<FramePacer> pacer_;  // a window's: frames keep to the display's rate
    uint64_t last_ticks_ = 0;
};

}  // namespace platform::sdl
