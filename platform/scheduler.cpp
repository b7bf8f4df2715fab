// Calls by name and routine resumption.
#include "platform/scheduler.h"

#include <algorithm>
#include <exception>
#if __has_include(<memory_resource>)
#include <memory_resource>
#define MOWMAZE_FRAME_POOL 1
#endif

#include "platform/log.h"

namespace platform {

void Routine::promise_type::unhandled_exception() {
    try {
        throw;
    } catch (const std::exception& e) {
        log_error(std::string("routine ended by an exception: ") + e.what());
    } catch (...) {
        log_error("routine ended by an unknown exception");
    }
}

#if defined(MOWMAZE_FRAME_POOL)
namespace {
// The routine frames' pool. Never destroyed, so a routine freed during static teardown
// still has its pool; routines run on the game's thread only.
std::pmr::unsynchronized_pool_resource& frame_pool() {
    static auto* pool = new std::pmr::unsynchronized_pool_resource(std::pmr::pool_options{0, 1024},
                                                                   std::pmr::new_delete_resource());
    return *pool;
}
}  // namespace

void* Routine::promise_type::operator new(std::size_t size) {
    return frame_pool().allocate(size, alignof(std::max_align_t));
}

void Routine::promise_type::operator delete(void* frame, std::size_t size) noexcept {
    frame_pool().deallocate(frame, size, alignof(std::max_align_t));
}
#else
// A standard library without memory resources (the browser build's): frames come from the heap.
void* Routine::promise_type::operator new(std::size_t size) {
    return ::operator new(size);
}

void Routine::promise_type::operator delete(void* frame, std::size_t) noexcept {
    ::operator delete(frame);
}
#endif

Scheduler::~Scheduler() {
    for (Ready& r : ready_)
        if (r.handle) r.handle.destroy();
}

void Scheduler::schedule(Component& target, const BindTable::Entry& entry, double due,
                         float interval) {
    calls_.push_back({target.handle(), &entry, due, interval, next_order_++, false});
}

void Scheduler::cancel(const Component& target, std::string_view name) {
    for (Call& c : calls_)
        if (c.target == target.handle() && (name.empty() || c.entry->name == name))
            c.cancelled = true;
}

bool Scheduler::pending(const Component& target, std::string_view name) const {
    return std::any_of(calls_.begin(), calls_.end(), [&](const Call& c) {
        return !c.cancelled && c.target == target.handle() && c.entry->name == name;
    });
}

void Scheduler::run_calls(double now) {
    std::vector<size_t> due;
    for (size_t i = 0; i < calls_.size(); ++i)
        if (!calls_[i].cancelled && calls_[i].due <= now) due.push_back(i);
    std::sort(due.begin(), due.end(), [&](size_t a, size_t b) {
        const Call &x = calls_[a], &y = calls_[b];
        return x.due != y.due ? x.due < y.due : x.order < y.order;
    });
    for (size_t i : due) {
        // Indices stay valid: calls made during this loop only append.
        if (calls_[i].cancelled) continue;
        auto* target = static_cast<Component*>(registry::resolve(calls_[i].target));
        const BindTable::Entry* entry = calls_[i].entry;
        if (calls_[i].interval < 0 || !target)
            calls_[i].cancelled = true;
        else
            calls_[i].due += calls_[i].interval;
        if (target) entry->call(*target, std::string());
    }
    std::erase_if(calls_,
                  [](const Call& c) { return c.cancelled || !registry::resolve(c.target); });
}

inline void Scheduler::resume(size_t i, double now, int64_t frame) {
    ready_[i].after = kRunning;
    Routine::Handle h = ready_[i].handle;
    h.resume();
    Ready& r = ready_[i];  // the vectors may have grown during the resume
    if (r.after != kRunning || h.done()) [[unlikely]] {  // stopped while it ran, or returned
        r.after = kNever;
        end(tasks_[i]);
        return;
    }
    const auto& p = h.promise();
    if (p.wait == Routine::Wait::NextFrame) [[likely]] {
        r.after = frame;
        return;
    }
    Task& t = tasks_[i];
    t.wait = p.wait;
    if (p.wait == Routine::Wait::Seconds) {
        r.after = kSecondsWait;
        t.due = now + p.seconds;
        next_due_ = std::min(next_due_, t.due);
    } else {
        r.after = kOtherWait;
        t.suspended_frame = frame;
    }
}

void Scheduler::start(Component& owner, Routine routine, std::string_view name, double now,
                      int64_t frame) {
    Routine::Handle h = routine.release();
    if (!h) return;
    ready_.push_back({h, kOtherWait});
    tasks_.push_back({owner.handle(), {0}});
    names_.push_back(name);
    ++running_passes_;
    resume(tasks_.size() - 1, now, frame);
    --running_passes_;
    if (running_passes_ == 0) purge_tasks();
}

void Scheduler::end(Task& t) {
    Ready& r = ready_[static_cast<size_t>(&t - tasks_.data())];
    t.finished = true;
    any_finished_ = true;
    const bool running = r.after == kRunning;
    r.after = kNever;
    if (running || !r.handle) return;  // destroyed when its resume returns
    Routine::Handle h = std::exchange(r.handle, {});
    h.destroy();  // runs the routine's scope guards
}

void Scheduler::stop(const Component& owner, std::string_view name) {
    for (size_t i = 0; i < tasks_.size(); ++i) {
        Task& t = tasks_[i];
        if (t.owner == owner.handle() && !t.finished && (name.empty() || names_[i] == name))
            end(tasks_[i]);
    }
    if (running_passes_ == 0) purge_tasks();
}

void Scheduler::stop_released() {
    if (tasks_.empty()) return;
    for (size_t i = 0; i < tasks_.size(); ++i)
        if (!tasks_[i].finished && !registry::resolve(tasks_[i].owner)) end(tasks_[i]);
    if (running_passes_ == 0) purge_tasks();
}

bool Scheduler::other_wait_over(size_t i, int64_t frame) {
    const Task& t = tasks_[i];
    if (t.wait == Routine::Wait::Until)
        // The condition may stop this very routine.
        return t.suspended_frame < frame && ready_[i].handle.promise().until() &&
               !tasks_[i].finished;
    return true;
}

void Scheduler::run_routines(double now, int64_t frame) {
    ++running_passes_;
    size_t n = tasks_.size();  // routines started during the pass wait for the next frame
    // When some wait in seconds is due, this pass reads every such wait and finds the next
    // earliest again from those that go on waiting (resume() counts the new ones).
    const bool seconds_due = now >= next_due_;
    if (seconds_due) next_due_ = std::numeric_limits<double>::infinity();
    for (size_t i = 0; i < n; ++i) {
        const int64_t after = ready_[i].after;
        if (after >= frame) continue;  // waits for a later frame, or has ended
        if (after == kSecondsWait) [[unlikely]] {
            if (!seconds_due) continue;
            if (const double due = tasks_[i].due; now < due) {
                next_due_ = std::min(next_due_, due);
                continue;
            }
        } else if (after == kOtherWait && !other_wait_over(i, frame)) [[unlikely]] {
            continue;
        }
        resume(i, now, frame);
    }
    --running_passes_;
    if (running_passes_ == 0) purge_tasks();
}

void Scheduler::purge_tasks() {
    if (!any_finished_) return;
    any_finished_ = false;
    size_t kept = 0;
    for (size_t i = 0; i < tasks_.size(); ++i) {
        if (tasks_[i].finished && ready_[i].after != kRunning) continue;
        ready_[kept] = ready_[i];
        tasks_[kept] = tasks_[i];
        names_[kept] = names_[i];
        ++kept;
    }
    ready_.resize(kept);
    tasks_.resize(kept);
    names_.resize(kept);
}

size_t Scheduler::call_count() const {
    return std::count_if(calls_.begin(), calls_.end(), [](const Call& c) { return !c.cancelled; });
}

size_t Scheduler::routine_count() const {
    return std::count_if(tasks_.begin(), tasks_.end(), [](const Task& t) { return !t.finished; });
}

}  // namespace platform
