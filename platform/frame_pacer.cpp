#include "platform/frame_pacer.h"

#include <thread>

namespace platform {
namespace {

std::chrono::steady_clock::duration interval(double refresh_ms) {
    return std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double, std::milli>(refresh_ms));
}

}  // namespace

void FramePacer::before_present(double refresh_ms) {
    if (!timer_) return;
    const auto period = interval(refresh_ms);
    const auto now = Clock::now();
    // The turns keep their phase: a frame late for its turn takes the next one after now.
    turn_ += period;
    if (turn_ < now) turn_ += period * ((now - turn_) / period + 1);
    std::this_thread::sleep_until(turn_);
}

bool FramePacer::after_present(double refresh_ms) {
    if (timer_) return false;
    const auto now = Clock::now();
    const auto since = now - last_;
    last_ = now;
    fast_frames_ = since < interval(refresh_ms) * 8 / 10 ? fast_frames_ + 1 : 0;
    if (fast_frames_ < 20) return false;
    timer_ = true;
    turn_ = now;
    return true;
}

}  // namespace platform
