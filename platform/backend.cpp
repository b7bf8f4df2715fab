/*
 * Drives one frame through a backend and saves the screenshots asked for during it. A frame begins
 * with the backend's events, steps the engine by the backend's own delta, then lets the backend
 * finish. Captures are drained from the device and written under the store's folder, and one that
 * fails is logged without stopping the rest.
 */
#include "platform/backend.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <system_error>

#include "platform/data_file.h"
#include "platform/engine.h"
#include "platform/log.h"

namespace platform {

bool run_frame(Engine& engine, Backend& backend) {
    if (!backend.begin_frame()) return false;
    // A paused frame still returns true, so the caller's loop goes on and events keep being read.
    if (backend.paused()) return true;
    engine.step(backend.frame_delta());
    backend.end_frame();
    return true;
}

int Backend::capture_scale(int scale, int width, int height) {
    const int64_t screen = std::max<int64_t>(1, int64_t{width} * height);
    // At 540 x 960, scale 6 needs 18,662,400 pixels, over the 16,777,216 allowed, so it drops to
    // 5. Scale 1 stays even for a larger screen.
    while (scale > 1 && screen * scale * scale > kMaxCapturePixels)
        --scale;
    return std::max(scale, 1);
}

void Backend::write_captures(Engine& engine) {
    const std::filesystem::path folder = engine.store().path().parent_path();
    for (const Device::Capture& c : engine.device().take_captures()) {
        std::filesystem::path file = folder / c.path;
        // Written in the data folder only: no folder on the way, nor the file, is a link.
        std::string error;
        // Each folder is checked before any is created, so none is made through a link.
        std::filesystem::path on_the_way = folder;
        for (const auto& part : std::filesystem::path(c.path).parent_path()) {
            on_the_way /= part;
            if (standing_at(on_the_way) == Standing::Link)
                error = on_the_way.string() + " is a symbolic link, which the game does not follow";
        }
        std::error_code ec;
        if (error.empty()) std::filesystem::create_directories(file.parent_path(), ec);
        std::optional<Texture> shot;
        if (error.empty()) shot = capture(c.supersize, error);  // the scale may be lowered
        // The file is created only once there is a picture, so a failed capture leaves no empty
        // file.
        const int fd = shot ? create_data_file(file, error) : -1;
        std::FILE* out = fd >= 0 ? ::fdopen(fd, "wb") : nullptr;
        if (fd >= 0 && !out) ::close(fd);
        bool written = out && shot->write_png(out, error);
        // Closing flushes the last bytes and can itself fail; it comes first in the test so that
        // the file is closed even after a failed write.
        if (out) written = std::fclose(out) == 0 && written;
        if (!written)
            log_error("screen capture " + file.string() + " failed: " + error);
        else
            log_info("screen capture " + file.string() + " (" + std::to_string(shot->width()) +
                     "x" + std::to_string(shot->height()) + ")");
    }
}

}  // namespace platform
