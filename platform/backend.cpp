#include "platform/backend.h"

#include <filesystem>
#include <system_error>

#include "platform/engine.h"
#include "platform/log.h"

namespace platform {

bool run_frame(Engine& engine, Backend& backend) {
    if (!backend.begin_frame()) return false;
    if (backend.paused()) return true;
    engine.step(backend.frame_delta());
    backend.end_frame();
    return true;
}

void Backend::write_captures(Engine& engine) {
    const std::filesystem::path folder = engine.store().path().parent_path();
    for (const Device::Capture& c : engine.device().take_captures()) {
        std::filesystem::path file = folder / c.path;
        std::error_code ec;
        std::filesystem::create_directories(file.parent_path(), ec);
        std::string error;
        auto shot = capture(c.supersize, error);
        if (!shot || !shot->write_png(file, error))
            log_error("screen capture " + file.string() + " failed " + error);
        else
            log_info("screen capture " + file.string());
    }
}

}  // namespace platform
