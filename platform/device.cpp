// Vibration and capture requests.
#include "platform/device.h"

#include <filesystem>

#include "platform/log.h"

namespace platform {
namespace {
// Appends `v`, letting go of the oldest half once twice kKept are held.
template <class T>
void keep(std::vector<T>& list, T v) {
    // A list holding 128 drops its first 64 and takes the new one, leaving 65, so the entries
    // shift once in 64 requests rather than on each.
    if (list.size() >= 2 * Device::kKept)
        list.erase(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(Device::kKept));
    list.push_back(std::move(v));
}
}  // namespace

bool Device::vibrate(int milliseconds, int amplitude) {
    if (milliseconds <= 0 || !(amplitude == -1 || (amplitude >= 1 && amplitude <= 255))) {
        log_error("vibrate: refused " + std::to_string(milliseconds) + " ms at amplitude " +
                  std::to_string(amplitude));
        return false;
    }
    // Reached only with accepted values, so a refused request leaves the running vibration alone.
    // The count rises even when no cancel callback is set.
    ++cancels_;
    if (on_cancel_) on_cancel_();
    keep(vibrations_, Vibration{milliseconds, amplitude});
    ++vibration_count_;
    if (on_vibrate_) on_vibrate_(vibrations_.back());
    return true;
}

bool Device::capture_screenshot(const std::string& relative_path, int supersize) {
    std::filesystem::path p(relative_path);
    bool escapes = p.empty() || p.is_absolute();
    // Parts are compared whole: "shots/../x" is refused, while "a..b.png" passes.
    for (const auto& part : p)
        escapes |= part == "..";
    if (escapes || supersize < 1 || supersize > 8) {
        log_error("screen capture: refused \"" + relative_path + "\" at " +
                  std::to_string(supersize) + "x");
        return false;
    }
    keep(captures_, Capture{relative_path, supersize});
    ++capture_count_;
    // Queued apart from the history, so trimming captures_ cannot lose a request the backend has
    // yet to take.
    pending_.push_back(captures_.back());
    return true;
}

}  // namespace platform
