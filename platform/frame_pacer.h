// Keeps a window's frames to the display's rate. Where presenting waits for the display
// (vsync) that is all it takes. Where it does not (under Xvfb the swap interval is accepted
// and never waits), frames would run as fast as the CPU allows: a run of frames finishing
// sooner than the display refreshes, or frames that come sooner on the whole (a display never
// shows more than one a refresh), hands the pacing to a timer, which presents each frame
// on a fixed schedule of the display's intervals, as a display would show it: never before
// its turn, and a frame that misses its turn at once.
#pragma once

#include <chrono>

namespace platform {

class FramePacer {
  public:
    // `timer`: the driver would not even take the swap interval; the timer paces at once.
    explicit FramePacer(bool timer) : timer_(timer) {}

    // Before presenting: in time with the timer, waits for the frame's turn.
    void before_present(double refresh_ms);
    // After presenting: true when this frame found that presenting does not wait for the
    // display, and the timer takes over from the next.
    bool after_present(double refresh_ms) { return after_present(refresh_ms, Clock::now()); }
    bool timer() const { return timer_; }

    using Clock = std::chrono::steady_clock;
    // The same, for a present that ended at `now`.
    bool after_present(double refresh_ms, Clock::time_point now);

  private:
    bool timer_;
    int fast_frames_ = 0;  // frames in a row that came sooner than the display allows
    int counted_ = 0;      // frames of the stretch being timed, and their time
    Clock::duration counted_time_{};
    Clock::time_point last_, turn_;
};

}  // namespace platform
