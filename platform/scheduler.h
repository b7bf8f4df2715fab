// Delayed and repeating calls by name, and the routines the engine resumes. Both are kept
// per target handle, so a destroyed target simply drops its work. Entries are marked and
// purged after each pass, never erased while the pass runs.
//
// Routines are kept by what they wait for: the frame waits (by far the most common) in a
// list of handles in start order that a pass runs through without looking anything up; the
// waits in seconds in a heap read only when its earliest is due; the conditions in a list
// checked every frame. A pass resumes whatever is due in start order across the three. A
// stopped routine is taken out of its list at once (its entry cleared), so a pass never
// checks whether a frame wait's routine or its owner still lives; a due wait in seconds or
// condition is looked up once, as the heap and that list may hold stopped ones.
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
    // Every routine, in start order, for stopping by owner and name.
    struct Task {
        Handle owner;
        std::string_view name;
        Routine::Handle handle;  // empty once its frame is destroyed
        uint64_t order;
        bool finished;  // ended or stopped; purged when no pass or stop is running
    };
    // Frame waits in start order, handles and orders apart so that a pass reads only the
    // handles. A cleared handle marks a routine stopped since it was listed; its order stays,
    // so the list stays sorted for the search that places the other waits among it.
    struct FrameList {
        std::vector<Routine::Handle> handles;
        std::vector<uint64_t> orders;
        size_t size() const { return handles.size(); }
        void push(Routine::Handle h, uint64_t order) {
            h.promise().slot = static_cast<uint32_t>(handles.size());
            handles.push_back(h);
            orders.push_back(order);
        }
        void clear() {
            handles.clear();
            orders.clear();
        }
    };
    // A frame wait of a routine started in `frame`, or a condition that began in `frame`.
    struct Listed {
        Routine::Handle handle;
        uint64_t order;
        int64_t frame;
    };
    struct SecondsWait {
        double due;
        uint64_t order;
        Routine::Handle handle;
    };
    static bool later(const SecondsWait& a, const SecondsWait& b);  // heap order: earliest on top
    // A routine other than a frame wait that is due in the running pass.
    struct Due {
        Routine::Handle handle;
        uint64_t order;
        int64_t frame;  // for a condition: the frame it began in
        bool until;
    };

    void admit_started(int64_t frame);
    void collect_due(double now, int64_t frame);
    // Resumes frames_[i, to); returns `to`.
    size_t resume_frame_waits(size_t i, size_t to, double now, int64_t frame);
    // Resumes (or for a condition, checks) one due wait; `i` is where the pass is in frames_.
    void resume_due(const Due& d, size_t i, double now, int64_t frame);
    // From here on the pass writes the frame waits it keeps into next_; frames_[0, i) stay.
    void begin_rebuild(size_t i);
    // Files a routine whose run just returned, unless it waits for the next frame.
    void settle(Routine::Handle h, uint64_t order, double now, int64_t frame);
    // Destroys a routine that returned or was stopped while it ran.
    void finish(Routine::Handle h, uint64_t order);
    void end(size_t task);
    void unlist(Routine::Handle h);
    size_t find_task(uint64_t order) const;  // the first task not started before `order`
    bool task_live(uint64_t order) const;
    void tidy();

    std::vector<Call> calls_;
    uint64_t next_order_ = 0;

    std::vector<Task> tasks_;
    FrameList frames_;                  // resumed by the next pass
    FrameList next_;                    // the list a pass builds once it changes what it keeps
    std::vector<Listed> started_;       // frame waits of new routines, listed from the next pass
    std::vector<SecondsWait> seconds_;  // a min-heap on `due`; may hold stopped routines
    std::vector<Listed> until_;
    std::vector<Due> due_;  // of the running pass
    uint64_t next_routine_order_ = 0;
    size_t live_ = 0;
    // The routine being resumed (or its condition checked), and those whose runs started it:
    // a stop defers their end until their run returns.
    Routine::Handle running_;
    std::vector<Routine::Handle> outer_;
    size_t stale_seconds_ = 0;  // stopped routines still in seconds_
    int64_t last_pass_frame_ = std::numeric_limits<int64_t>::min();
    int busy_ = 0;  // passes, starts and stops running: tasks_ must not move
    bool in_pass_ = false;
    bool rebuilding_ = false;
    bool any_finished_ = false;
};

}  // namespace platform
