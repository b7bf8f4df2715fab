// The shape every backend has (headless, the SDL window, later the browser): it is created
// for an engine, begins each frame by reading the platform's events, ends it by carrying
// out the frame's captures, feeding the audio device and showing the frame, captures the
// last frame on request, and shuts down when destroyed. The game never sees which one runs.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/texture.h"

namespace platform {

class Engine;

struct BackendOptions {
    int width = 540, height = 960;  // the screen, portrait, in points
    std::string title;              // the window's caption
    int hz = 60;                    // without a window: the steps of game time per second
    // A window of the size nobody asked for: shrunk, in its shape, to fit the display.
    bool fit_display = false;
};

class Backend {
  public:
    virtual ~Backend() = default;

    // Reads pending events into the engine's input; false when the game must stop at once.
    // Closing the window asks the application to quit instead, as the game's quit does.
    virtual bool begin_frame() = 0;
    // The game time the coming frame advances: real time in a window, else a fixed step.
    virtual float frame_delta() = 0;
    // After the engine's step: captures asked for in the frame, audio, presenting.
    virtual void end_frame() = 0;
    // The frame last drawn, `scale` times larger in each direction. Nothing (and a reason)
    // when this backend draws nothing.
    virtual std::optional<Texture> capture(int scale, std::string& error) = 0;
    // The most pixels a capture holds (a 4096 x 4096 picture): a larger scale asked for is
    // lowered to the largest that fits, so a screenshot costs a bounded amount of memory.
    static constexpr int64_t kMaxCapturePixels = int64_t(4096) * 4096;
    // `scale`, lowered so that a capture of a `width` x `height` screen fits kMaxCapturePixels.
    static int capture_scale(int scale, int width, int height);
    // Whether frames are drawn for a person to watch (autoplay slows down for them).
    virtual bool draws() const = 0;
    // While the window is hidden or not the one the player uses, the game waits: its frames
    // neither step nor draw, and its sound is still.
    virtual bool paused() const { return false; }

  protected:
    // Writes the screenshots asked for in the frame, each `capture`d, under the data folder
    // (the working folder for a store in memory), with a log line for each.
    void write_captures(Engine& engine);
};

// One frame of the game on `backend`; false once the player closed it.
bool run_frame(Engine& engine, Backend& backend);

// Opens the window backend this build links (the SDL window on the desktop, the page's
// canvas in the browser): each window backend defines it, so the target picks the platform
// and the code that opens a window names none. Nothing (and `error`) when it cannot open.
std::unique_ptr<Backend> open_window(Engine& engine, const BackendOptions& options,
                                     std::string& error);

}  // namespace platform
