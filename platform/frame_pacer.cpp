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

bool FramePacer::after_present(double refresh_ms, Clock::time_point now) {
    if (timer_) return false;
    const auto since = now - last_;
    last_ = now;
    const auto period = interval(refresh_ms);
    fast_frames_ = since < period * 8 / 10 ? fast_frames_ + 1 : 0;
    // Frames that take most of a refresh to make are never fast in a row. Over a second's
    // stretch a display that waits shows them no sooner than a refresh apart on the whole,
    // the frames a queue held at the start included.
    bool sooner = false;
    if (counted_++ > 0) counted_time_ += since;  // the first has no frame before it
    if (counted_ == 61) {
        sooner = counted_time_ < period * 60 * 92 / 100;
        counted_ = 1;
        counted_time_ = {};
    }
    if (fast_frames_ < 20 && !sooner) return false;
    timer_ = true;
    turn_ = now;
    return true;
}

}  // namespace platform
