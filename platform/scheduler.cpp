// Calls by name and routine resumption.
#include "platform/scheduler.h"

#include <algorithm>
#include <cstddef>
#include <exception>

#include "platform/check.h"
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

Scheduler::~Scheduler() {
    // Finished before destroyed, and the list left in place: a scope guard run by a
    // destroyed frame may stop others.
    ++busy_;
    for (size_t i = 0; i < tasks_.size(); ++i)
        destroy_frame(i);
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

void Scheduler::start(Component& owner, Routine routine, std::string_view name, double now,
                      int64_t frame) {
    Routine::Handle h = routine.release();
    if (!h) return;
    ++busy_;
    tasks_.push_back({owner.handle(), name, h, frame, now, false, false});
    resume(tasks_.size() - 1, now, frame);
    --busy_;
    if (busy_ == 0) tidy();
}

void Scheduler::resume(size_t i, double now, int64_t frame) {
    // By index, not by reference: the run may start routines, which grows the list. A copy
    // that is not const: the browser's coroutine library resumes only through such a handle.
    Routine::Handle h = tasks_[i].handle;
    tasks_[i].running = true;
    h.resume();
    Task& t = tasks_[i];
    t.running = false;
    if (t.finished || h.done()) {
        destroy_frame(i);
        return;
    }
    t.since = frame;
    t.due = now + h.promise().seconds;
}

bool Scheduler::due(size_t i, double now, int64_t frame) {
    const Task& t = tasks_[i];
    if (t.finished) return false;
    const auto& p = t.handle.promise();
    switch (p.wait) {
        case Routine::Wait::NextFrame:
            return t.since < frame;
        case Routine::Wait::Seconds:
            return t.due <= now;
        case Routine::Wait::Until:
            break;
    }
    // A condition that began in this frame is first checked in the next one. It may stop
    // this very routine: then the routine is not resumed, whatever the answer.
    if (t.since >= frame) return false;
    tasks_[i].running = true;
    const bool over = (*p.until)();
    tasks_[i].running = false;
    if (tasks_[i].finished) {
        destroy_frame(i);
        return false;
    }
    return over;
}

void Scheduler::end(size_t i) {
    if (tasks_[i].running)
        tasks_[i].finished = true;
    else
        destroy_frame(i);
}

void Scheduler::destroy_frame(size_t i) {
    tasks_[i].finished = true;
    // Cleared first: the scope guards that run here may stop routines themselves.
    if (Routine::Handle h = std::exchange(tasks_[i].handle, {})) h.destroy();
}

void Scheduler::stop(const Component& owner, std::string_view name) {
    ++busy_;
    const Handle o = owner.handle();
    // By index: a scope guard run by an ending routine may start another one.
    for (size_t i = 0; i < tasks_.size(); ++i) {
        const Task& t = tasks_[i];
        if (t.owner == o && !t.finished && (name.empty() || t.name == name)) end(i);
    }
    --busy_;
    if (busy_ == 0) tidy();
}

void Scheduler::stop_released() {
    ++busy_;
    for (size_t i = 0; i < tasks_.size(); ++i)
        if (!tasks_[i].finished && !registry::resolve(tasks_[i].owner)) end(i);
    --busy_;
    if (busy_ == 0) tidy();
}

void Scheduler::run_routines(double now, int64_t frame) {
    MM_CHECK(!in_pass_, "a routine pass inside a routine pass");
    MM_CHECK(frame > last_pass_frame_, "one routine pass per frame");
    last_pass_frame_ = frame;
    ++busy_;
    in_pass_ = true;
    // Routines started during the pass are listed after `n` and wait for the next one.
    for (size_t i = 0, n = tasks_.size(); i < n; ++i)
        if (due(i, now, frame)) resume(i, now, frame);
    in_pass_ = false;
    --busy_;
    if (busy_ == 0) tidy();
}

void Scheduler::tidy() {
    std::erase_if(tasks_, [](const Task& t) { return t.finished; });
}

size_t Scheduler::call_count() const {
    return std::count_if(calls_.begin(), calls_.end(), [](const Call& c) { return !c.cancelled; });
}

size_t Scheduler::routine_count() const {
    return std::count_if(tasks_.begin(), tasks_.end(), [](const Task& t) { return !t.finished; });
}

}  // namespace platform
