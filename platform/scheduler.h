// Delayed and repeating calls by name, and the routines the engine resumes. Both are kept
// per target handle, so a destroyed target simply drops its work. Entries are marked and
// purged after each pass, never erased while the pass runs.
#pragma once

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
    // The wait lives here rather than in the coroutine frame, so that a pass over the
    // tasks reads one contiguous array and touches a frame only to resume it. A task is
    // half a cache line: what a pass does not read (the name) is kept beside it, in
    // names_, at the same index.
    struct Task {
        Routine::Handle handle;
        Handle owner;
        union {
            double due;               // Seconds: scaled time at which the wait ends
            int64_t suspended_frame;  // NextFrame, Until: the frame it waited in
        };
        Routine::Wait wait = Routine::Wait::None;
        bool running = false;
        bool finished = false;  // ended or stopped; purged after the pass
    };
    inline void resume(size_t i, double now, int64_t frame);
    void end(Task& t);
    void purge_tasks();

    std::vector<Call> calls_;
    std::vector<Task> tasks_;
    std::vector<std::string_view> names_;
    uint64_t next_order_ = 0;
    int running_passes_ = 0;
    bool any_finished_ = false;  // purge only when there is something to purge
};

}  // namespace platform
