// How long frames take, as a player sees them: each frame's work, its present, the time from
// one shown frame to the next and the process's CPU time over it. A window backend records
// every frame; the log file (--frame-log) gets one line per frame, and the last second's
// figures are kept for an on-screen readout.
#pragma once

#include <chrono>
#include <cstdint>
#include <ctime>
#include <deque>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>

namespace platform {

struct FrameTimes {
    int64_t frame = 0;
    double start_ms = 0;     // when the frame began, from when the timing was made
    double work_ms = 0;      // events, the engine's step and the draw calls
    double present_ms = 0;   // handing the frame to the display, until the GPU drew it
    double interval_ms = 0;  // from the previous frame's present to this one's
    double cpu_ms = 0;       // the process's CPU time (all its threads) over that interval
};

class FrameTiming {
  public:
    FrameTiming();
    ~FrameTiming();

    // Starts writing one line per frame to `file`; false (and `error`) when it cannot.
    bool open_log(const std::filesystem::path& file, std::string& error);
    bool logging() const { return log_ != nullptr; }
    // A line of its own in the log ("# text"), e.g. where a measured phase starts.
    void mark(std::string_view text);

    // The display's refresh interval; a frame whose interval exceeds it by a quarter is late.
    void set_refresh_ms(double ms) { refresh_ms_ = ms > 0 ? ms : refresh_ms_; }
    double refresh_ms() const { return refresh_ms_; }
    bool late(const FrameTimes& t) const { return t.interval_ms > refresh_ms_ * 1.25; }

    void record(const FrameTimes& t);

    // A backend's stopwatch over its frames: frame_starts() as a frame begins (its events),
    // work_done() once its drawing is handed over, presenting() as it goes to the display
    // (after any wait for its turn; work_done()'s moment without), and presented() once it is
    // shown, which records it. `cpu_known`: the platform gives the process's CPU time (the
    // browser does not; the frame then says 0).
    void frame_starts();
    void work_done();
    void presenting();
    void presented(bool cpu_known = true);

    // Over the frames of the last second of wall time.
    struct Summary {
        int frames = 0;
        double fps = 0;
        double worst_ms = 0;  // the longest interval
        int late = 0;
    };
    Summary last_second() const;

  private:
    using Clock = std::chrono::steady_clock;
    static double ms(Clock::duration d) {
        return std::chrono::duration<double, std::milli>(d).count();
    }

    std::unique_ptr<std::ofstream> log_;
    Clock::time_point first_ = Clock::now(), started_ = first_, worked_ = first_,
                      presenting_ = first_, shown_ = first_;
    std::clock_t cpu_at_shown_ = std::clock();
    int64_t frames_ = 0;
    std::deque<FrameTimes> recent_;
    double refresh_ms_ = 1000.0 / 60.0;
};

}  // namespace platform
