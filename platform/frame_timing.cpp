/*
 * Turns a backend's stopwatch calls into one record per shown frame and sums up the recent ones.
 * frame_starts(), work_done() and presenting() just store a moment; presented() takes the
 * differences, so it must come last in a frame. record() then logs the figures when a log is open
 * and keeps them in a sliding window, which last_second() reads.
 */
#include "platform/frame_timing.h"

#include <algorithm>
#include <cstdio>

namespace platform {

FrameTiming::FrameTiming() = default;
FrameTiming::~FrameTiming() = default;

bool FrameTiming::open_log(const std::filesystem::path& file, std::string& error) {
    auto out = std::make_unique<std::ofstream>(file, std::ios::trunc);
    if (!*out) {
        error = "cannot write the frame log " + file.string();
        return false;
    }
    *out << "# frame start_ms work_ms present_ms interval_ms cpu_ms\n";
    // Replaced only once the new file is open, so a failed call leaves an earlier log running.
    log_ = std::move(out);
    return true;
}

void FrameTiming::mark(std::string_view text) {
    if (log_) *log_ << "# " << text << '\n' << std::flush;
}

void FrameTiming::record(const FrameTimes& t) {
    if (log_) {
        char line[160];
        std::snprintf(line, sizeof line, "%lld %.3f %.3f %.3f %.3f %.3f\n",
                      static_cast<long long>(t.frame), t.start_ms, t.work_ms, t.present_ms,
                      t.interval_ms, t.cpu_ms);
        *log_ << line;
    }
    recent_.push_back(t);
    // The newest frame stays whatever its age, so after a long stall the window still holds one.
    while (recent_.size() > 1 && recent_.back().start_ms - recent_.front().start_ms > 1000)
        recent_.pop_front();
}

void FrameTiming::frame_starts() {
    started_ = Clock::now();
}

void FrameTiming::work_done() {
    worked_ = presenting_ = Clock::now();
}

void FrameTiming::presenting() {
    presenting_ = Clock::now();
}

void FrameTiming::presented(bool cpu_known) {
    const Clock::time_point now = Clock::now();
    const std::clock_t cpu = std::clock();
    // The interval runs from shown to shown, so it includes a wait for the frame's turn, which
    // present_ms leaves out.
    record({frames_++, ms(started_ - first_), ms(worked_ - started_), ms(now - presenting_),
            ms(now - shown_),
            cpu_known ? double(cpu - cpu_at_shown_) * 1000.0 / CLOCKS_PER_SEC : 0.0});
    shown_ = now;
    cpu_at_shown_ = cpu;
}

FrameTiming::Summary FrameTiming::last_second() const {
    Summary s;
    double span = 0;
    for (const FrameTimes& t : recent_) {
        ++s.frames;
        span += t.interval_ms;
        s.worst_ms = std::max(s.worst_ms, t.interval_ms);
        if (late(t)) ++s.late;
    }
    // Summed intervals give the rate: 30 frames of 20 ms span 600 ms, so 50 fps.
    s.fps = span > 0 ? s.frames * 1000.0 / span : 0;
    return s;
}

}  // namespace platform
