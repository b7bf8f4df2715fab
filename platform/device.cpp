// Vibration and capture requests.
#include "platform/device.h"

#include <filesystem>

#include "platform/log.h"

namespace platform {

bool Device::vibrate(int milliseconds, int amplitude) {
    if (milliseconds <= 0 || !(amplitude == -1 || (amplitude >= 1 && amplitude <= 255))) {
        log_error("vibrate: refused " + std::to_string(milliseconds) + " ms at amplitude " +
                  std::to_string(amplitude));
        return false;
    }
    ++cancels_;
    if (on_cancel_) on_cancel_();
    vibrations_.push_back({milliseconds, amplitude});
    if (on_vibrate_) on_vibrate_(vibrations_.back());
    return true;
}

bool Device::capture_screenshot(const std::string& relative_path, int supersize) {
    std::filesystem::path p(relative_path);
    bool escapes = p.empty() || p.is_absolute();
    for (const auto& part : p)
        escapes |= part == "..";
    if (escapes || supersize < 1 || supersize > 8) {
        log_error("screen capture: refused \"" + relative_path + "\" at " +
                  std::to_string(supersize) + "x");
        return false;
    }
    captures_.push_back({relative_path, supersize});
    pending_.push_back(captures_.back());
    return true;
}

}  // namespace platform
