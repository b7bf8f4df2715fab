// Delayed and repeating calls by name, and the routines the engine resumes. Both are kept
// per target handle, so a destroyed target simply drops its work. Entries are marked and
// purged after each pass, never erased while the pass runs.
//
// Routines are one list in start order. A pass goes through the routines listed when it
// begins and resumes each whose wait is due; one started during the pass joins the next.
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
    // Resumes the routines due, in start order; once per frame, frames counting up.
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
    struct Task {
        Handle owner;
        std::string_view name;
        Routine::Handle handle;  // empty once its frame is destroyed
        int64_t since;           // the frame its wait began in
        double due;              // when its wait in seconds is over
        bool running;            // resumed (or its condition checked) now, perhaps below another
        bool finished;           // ended or stopped; purged when no pass, start or stop runs
    };

    // Resumes task i, then notes what it waits for next, or ends it if it returned.
    void resume(size_t i, double now, int64_t frame);
    // Whether task i is due in the pass of `frame`; checks its condition, if it has one.
    bool due(size_t i, double now, int64_t frame);
    // Marks task i finished and destroys its frame, unless it is running: then its run
    // goes on to its next wait and the frame is destroyed when the run returns.
    void end(size_t i);
    // Finishes task i and destroys its frame: the routine's scope guards run here.
    void destroy_frame(size_t i);
    void tidy();

    std::vector<Call> calls_;
    uint64_t next_order_ = 0;
    std::vector<Task> tasks_;
    int64_t last_pass_frame_ = std::numeric_limits<int64_t>::min();
    int busy_ = 0;  // passes, starts and stops running: tasks_ keeps its indices
    bool in_pass_ = false;
};

}  // namespace platform
