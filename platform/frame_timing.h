// How long frames take, as a player sees them: each frame's work, its present, the time from
// one shown frame to the next and the process's CPU time over it. A window backend records
// every frame; the log file (--frame-log) gets one line per frame, and the last second's
// figures are kept for an on-screen readout.
#pragma once

#include <cstdint>
#include <deque>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>

namespace platform {

struct FrameTimes {
    int64_t frame = 0;
    double start_ms = 0;     // when the frame began, from the first recorded frame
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

    // Over the frames of the last second of wall time.
    struct Summary {
        int frames = 0;
        double fps = 0;
        double worst_ms = 0;  // the longest interval
        int late = 0;
    };
    Summary last_second() const;

  private:
    std::unique_ptr<std::ofstream> log_;
    std::deque<FrameTimes> recent_;
    double refresh_ms_ = 1000.0 / 60.0;
};

}  // namespace platform
