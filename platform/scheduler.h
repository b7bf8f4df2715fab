// Delayed and repeating calls by name, and the routines the engine resumes. Both are kept
// per target handle, so a destroyed target simply drops its work. Entries are marked and
// purged after each pass, never erased while the pass runs.
#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "platform/bindings.h"
#include "platform/routine.h"

namespace platform {

class Scheduler {
  public:
    ~Scheduler();

    // interval < 0: a one-shot call.
    void schedule(Component& target, const BindTable::Entry& entry, double due, float interval);
    // Removes the pending calls of `target` named `name` (every name when empty).
    void cancel(const Component& target, std::string_view name);
    bool pending(const Component& target, std::string_view name) const;
    // Fires the calls due at `now`. A call scheduled while this runs fires in a later frame;
    // a repeating call fires at most once per frame.
    void run_calls(double now);

    // Runs the routine up to its first wait and keeps it if it did not finish.
    // `name` is empty or a bind-table name, which lives as long as the program.
    void start(Component& owner, Routine routine, std::string_view name, double now, int64_t frame);
    // Ends the routines of `owner` (those named `name`, or all when empty).
    void stop(const Component& owner, std::string_view name);
    // Ends, in one pass over the routines, every routine whose owner has been released
    // (its object is being destroyed): such an owner must never be resumed into.
    void stop_released();
    void run_routines(double now, int64_t frame);

    size_t call_count() const;
    size_t routine_count() const;

  private:
    struct Call {
        Handle target;
        const BindTable::Entry* entry;
        double due;
        float interval;
        uint64_t order;
        bool cancelled;
    };
    // A pass reads one small record per task, in an array of its own: the frame to resume
    // and the frame after which it may resume. A routine waiting for the next frame (by far
    // the most common wait) is decided there alone; the other waits, the owner and the name
    // are kept beside it, in tasks_ and names_ at the same index, and read only for those.
    struct Ready {
        Routine::Handle handle;
        int64_t after;  // resumable in a pass of a later frame; or one of the marks below
    };
    static constexpr int64_t kSecondsWait = INT64_MIN;    // waits until tasks_[i].due
    static constexpr int64_t kOtherWait = INT64_MIN + 1;  // a condition, or nothing
    static constexpr int64_t kNever = INT64_MAX;          // ended
    static constexpr int64_t kRunning = INT64_MAX - 1;    // being resumed now
    struct Task {
        Handle owner;
        union {
            double due;               // Seconds: scaled time at which the wait ends
            int64_t suspended_frame;  // Until: the frame it waited in
        };
        Routine::Wait wait = Routine::Wait::None;
        bool finished = false;  // ended or stopped; purged after the pass
    };
    // Whether a task under kOtherWait may resume now (it is checked every frame).
    bool other_wait_over(size_t i, int64_t frame);
    inline void resume(size_t i, double now, int64_t frame);
    void end(Task& t);
    void purge_tasks();

    std::vector<Call> calls_;
    std::vector<Ready> ready_;
    std::vector<Task> tasks_;
    std::vector<std::string_view> names_;
    uint64_t next_order_ = 0;
    // No routine waiting in seconds is due before this time, so until then a pass passes
    // them by without reading their due times.
    double next_due_ = std::numeric_limits<double>::infinity();
    int running_passes_ = 0;
    bool any_finished_ = false;  // purge only when there is something to purge
};

}  // namespace platform
