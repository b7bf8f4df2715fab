// Device services: vibration and screen capture. A backend carries the requests out
// (capture at the end of the frame it was asked in); the recent requests are also kept, and
// all of them counted, so the headless backend and tests can check them.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace platform {

class Device {
  public:
    struct Vibration {
        int milliseconds;
        int amplitude;  // 1..255, or -1 for the device's default
    };
    struct Capture {
        std::string path;  // relative to the data folder
        int supersize;     // the frame is rendered this many times larger
    };

    // Cancels the vibration in progress, then starts this one. Bad values are refused.
    bool vibrate(int milliseconds, int amplitude = -1);
    bool capture_screenshot(const std::string& relative_path, int supersize = 1);

    // The latest requests, oldest first: at least the last kKept of each (a long run keeps a
    // bounded history), and how many there were in all.
    static constexpr size_t kKept = 64;
    const std::vector<Vibration>& vibrations() const { return vibrations_; }
    const std::vector<Capture>& captures() const { return captures_; }
    uint64_t vibration_count() const { return vibration_count_; }
    uint64_t capture_count() const { return capture_count_; }
    int cancels() const { return cancels_; }
    // Capture requests not yet carried out; the backend takes them at the end of the frame.
    std::vector<Capture> take_captures() { return std::exchange(pending_, {}); }

    void set_vibrator(std::function<void(const Vibration&)> on_vibrate,
                      std::function<void()> on_cancel) {
        on_vibrate_ = std::move(on_vibrate);
        on_cancel_ = std::move(on_cancel);
    }

  private:
    std::vector<Vibration> vibrations_;
    std::vector<Capture> captures_, pending_;
    uint64_t vibration_count_ = 0, capture_count_ = 0;
    int cancels_ = 0;
    std::function<void(const Vibration&)> on_vibrate_;
    std::function<void()> on_cancel_;
};

}  // namespace platform
