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
    // The turns keep their phase. A frame late for its turn is shown at once, as a display
    // with a frame queued ahead shows it at the next refresh; the next takes the turn after.
    turn_ += period;
    if (turn_ <= now) {
        turn_ += period * ((now - turn_) / period);
        return;
    }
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
