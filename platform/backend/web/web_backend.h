// The browser backend: a WebGL 2 context on the page's canvas (drawn by the same OpenGL ES
// 3.0 renderer as the desktop), the canvas kept at its CSS size times the device pixel
// ratio, mouse, touch and key events fed to the engine's input, sound through Web Audio, and
// the data folder copied to the browser's persistent storage after each store commit. The
// frame loop is the browser's: the page calls a frame per animation frame.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/backend.h"
#include "platform/backend/web/web_audio.h"
#include "platform/engine.h"
#include "platform/texture.h"

namespace platform::gles3 {
class Renderer;
}

namespace platform::web {

class Backend : public platform::Backend {
  public:
    // Makes the WebGL 2 context on `canvas` (a CSS selector) and installs the renderer and
    // audio on the engine. Nothing (and `error`) when the browser has no WebGL 2.
    static std::unique_ptr<Backend> open(Engine& engine, const BackendOptions& options,
                                         std::string& error, const char* canvas = "#canvas");
    ~Backend() override;

    // Follows the canvas's size and the pixel ratio; the events arrived since the last frame
    // are already in the engine's input.
    bool begin_frame() override;
    // Seconds since the previous frame, at most a quarter second (a tab in the background
    // gets no frames, and the game does not jump ahead when it comes back).
    float frame_delta() override;
    // Captures, the audio queue, and the copy of the data folder after a commit.
    void end_frame() override;
    std::optional<Texture> capture(int scale, std::string& error) override;
    bool draws() const override { return true; }

    int pixel_width() const { return width_; }
    int pixel_height() const { return height_; }

    // Pointer and key events, as the page's callbacks deliver them.
    struct Events;

  private:
    explicit Backend(Engine& engine) : engine_(engine) {}
    void fit_canvas();
    // The page's safe insets, where they reach into the canvas, to the display.
    void follow_safe_insets();

    Engine& engine_;
    std::string canvas_;
    intptr_t context_ = 0;
    gles3::Renderer* renderer_ = nullptr;
    std::unique_ptr<WebAudio> audio_;
    int width_ = 1, height_ = 1;
    double last_ms_ = 0;
    uint64_t synced_commits_ = 0;
    bool mouse_down_ = false;
    uint64_t frames_ = 0;
    Insets insets_;
};

// Copies the data folder to the browser's persistent storage now (a copy already under way
// is followed by one more).
void sync_data_folder();

}  // namespace platform::web
