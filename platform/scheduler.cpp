// Calls by name and routine resumption.
#include "platform/scheduler.h"

#include <algorithm>
#include <cstddef>
#include <exception>
#if __has_include(<memory_resource>)
#include <memory_resource>
#define MOWMAZE_FRAME_POOL 1
#endif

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
    // Finished before destroyed, and the list left in place: a scope guard run by a
    // destroyed frame may stop others.
    ++busy_;
    for (size_t i = 0; i < tasks_.size(); ++i) {
        tasks_[i].finished = true;
        if (Routine::Handle h = std::exchange(tasks_[i].handle, {})) h.destroy();
    }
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

namespace {

using Wait = Routine::Wait;

// A resumed routine that simply goes on waiting for the next frame: the one check a pass
// makes after each resume.
inline bool waits_next_frame(const Routine::promise_type& p) {
    return p.wait == Wait::NextFrame && !p.stopped;
}

}  // namespace

bool Scheduler::later(const SecondsWait& a, const SecondsWait& b) {
    return a.due > b.due;
}

void Scheduler::start(Component& owner, Routine routine, std::string_view name, double now,
                      int64_t frame) {
    Routine::Handle h = routine.release();
    if (!h) return;
    const uint64_t order = next_routine_order_++;
    tasks_.push_back({owner.handle(), name, h, order, false});
    ++live_;
    auto& p = h.promise();
    ++busy_;
    // Started by a running routine (or its condition): that one runs on, below this one.
    const Routine::Handle outer = std::exchange(running_, h);
    if (outer) outer_.push_back(outer);
    h.resume();
    running_ = outer;
    if (outer) outer_.pop_back();
    if (waits_next_frame(p)) {
        // Resumed from the first pass of a later frame, after every routine started before.
        p.started_list = true;
        p.slot = static_cast<uint32_t>(started_.size());
        started_.push_back({h, order, frame});
    } else {
        settle(h, order, now, frame);
    }
    --busy_;
    if (busy_ == 0) tidy();
}

void Scheduler::settle(Routine::Handle h, uint64_t order, double now, int64_t frame) {
    auto& p = h.promise();
    if (p.stopped || p.wait == Wait::Done) {
        finish(h, order);
        return;
    }
    switch (p.wait) {
        case Wait::Seconds:
            seconds_.push_back({now + p.seconds, order, h});
            std::push_heap(seconds_.begin(), seconds_.end(), later);
            break;
        case Wait::Until:
            until_.push_back({h, order, frame});
            break;
        default:
            MM_CHECK(false, "a routine waits only on wait_seconds, next_frame or wait_until");
    }
}

void Scheduler::finish(Routine::Handle h, uint64_t order) {
    const size_t i = find_task(order);
    MM_CHECK(i < tasks_.size() && tasks_[i].order == order, "routine without a task");
    Task& t = tasks_[i];
    if (!t.finished) {
        t.finished = true;
        --live_;
        any_finished_ = true;
    }
    t.handle = {};
    h.destroy();  // a stopped routine's scope guards run here
}

size_t Scheduler::find_task(uint64_t order) const {
    auto it = std::lower_bound(tasks_.begin(), tasks_.end(), order,
                               [](const Task& t, uint64_t o) { return t.order < o; });
    return static_cast<size_t>(it - tasks_.begin());
}

bool Scheduler::task_live(uint64_t order) const {
    const size_t i = find_task(order);
    return i < tasks_.size() && tasks_[i].order == order && !tasks_[i].finished;
}

void Scheduler::end(size_t task) {
    Task& t = tasks_[task];
    t.finished = true;
    --live_;
    any_finished_ = true;
    Routine::Handle h = t.handle;
    auto& p = h.promise();
    if (h == running_ || std::find(outer_.begin(), outer_.end(), h) != outer_.end()) {
        p.stopped = true;  // destroyed when its run returns
        ++detail::wait_changes;
        return;
    }
    t.handle = {};
    unlist(h);
    h.destroy();  // runs the routine's scope guards
}

void Scheduler::unlist(Routine::Handle h) {
    auto& p = h.promise();
    switch (p.wait) {
        case Wait::NextFrame: {
            if (p.started_list) {
                started_[p.slot].handle = {};
                return;
            }
            Routine::Handle* e;
            if (rebuilding_ && p.slot < next_.size() && next_.handles[p.slot] == h)
                e = &next_.handles[p.slot];  // already resumed by the running pass
            else
                e = &frames_.handles[p.slot];
            MM_CHECK(*e == h, "frame wait out of place");
            *e = {};
            return;
        }
        case Wait::Seconds:
            ++stale_seconds_;  // left in the heap, dropped when it comes up
            return;
        case Wait::Until: {
            // A condition checked by the running pass is in due_ instead, and passed over.
            auto it = std::find_if(until_.begin(), until_.end(),
                                   [&](const Listed& l) { return l.handle == h; });
            if (it != until_.end()) {
                *it = until_.back();
                until_.pop_back();
            }
            return;
        }
        default:
            MM_CHECK(false, "stopping a routine that waits for nothing");
    }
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
    if (live_ == 0) return;
    ++busy_;
    for (size_t i = 0; i < tasks_.size(); ++i)
        if (!tasks_[i].finished && !registry::resolve(tasks_[i].owner)) end(i);
    --busy_;
    if (busy_ == 0) tidy();
}

void Scheduler::admit_started(int64_t frame) {
    const size_t old = frames_.size();
    size_t k = 0;
    while (k < started_.size() && started_[k].frame < frame)
        ++k;
    // Listed as their first runs returned: a routine started by another before that one's
    // first wait is listed ahead of it. Admitted in start order.
    std::sort(started_.begin(), started_.begin() + static_cast<ptrdiff_t>(k),
              [](const Listed& a, const Listed& b) { return a.order < b.order; });
    for (size_t j = 0; j < k; ++j) {
        const Listed& l = started_[j];
        if (!l.handle) continue;
        l.handle.promise().started_list = false;
        frames_.push(l.handle, l.order);
    }
    if (k == 0) return;
    started_.erase(started_.begin(), started_.begin() + static_cast<ptrdiff_t>(k));
    for (size_t j = 0; j < started_.size(); ++j)
        if (started_[j].handle) started_[j].handle.promise().slot = static_cast<uint32_t>(j);
    if (old == 0 || frames_.size() == old || frames_.orders[old - 1] < frames_.orders[old]) return;
    // A routine started after these reached its frame wait first, through a wait in seconds
    // that was over in its own frame: keep the list in start order.
    std::vector<std::pair<uint64_t, Routine::Handle>> merged;
    for (size_t j = 0; j < frames_.size(); ++j)
        merged.push_back({frames_.orders[j], frames_.handles[j]});
    std::inplace_merge(merged.begin(), merged.begin() + static_cast<ptrdiff_t>(old), merged.end(),
                       [](const auto& a, const auto& b) { return a.first < b.first; });
    frames_.clear();
    for (const auto& [order, h] : merged) {
        if (h)
            frames_.push(h, order);
        else
            frames_.handles.push_back({}), frames_.orders.push_back(order);
    }
}

void Scheduler::collect_due(double now, int64_t frame) {
    due_.clear();
    while (!seconds_.empty() && seconds_.front().due <= now) {
        std::pop_heap(seconds_.begin(), seconds_.end(), later);
        due_.push_back({seconds_.back().handle, seconds_.back().order, 0, false});
        seconds_.pop_back();
    }
    // A condition that began in this frame (its routine started during it) is first checked
    // in the next one.
    size_t kept = 0;
    for (const Listed& l : until_) {
        if (l.frame < frame)
            due_.push_back({l.handle, l.order, l.frame, true});
        else
            until_[kept++] = l;
    }
    until_.resize(kept);
    if (due_.size() > 1)
        std::sort(due_.begin(), due_.end(),
                  [](const Due& a, const Due& b) { return a.order < b.order; });
}

void Scheduler::begin_rebuild(size_t i) {
    // The waits before i keep their places, which are their slots.
    const auto at = static_cast<ptrdiff_t>(i);
    next_.handles.assign(frames_.handles.begin(), frames_.handles.begin() + at);
    next_.orders.assign(frames_.orders.begin(), frames_.orders.begin() + at);
    rebuilding_ = true;
}

size_t Scheduler::resume_frame_waits(size_t i, size_t to, double now, int64_t frame) {
    // frames_ neither grows nor moves during a pass: new frame waits go to started_ or next_.
    const Routine::Handle* const w = frames_.handles.data();
    if (!rebuilding_) {
        // As long as every routine goes on waiting for frames, the list stays as it is.
        uint32_t seen = detail::wait_changes;
        const Routine::Handle* const end = w + to;
        for (const Routine::Handle* e = w + i; e != end; ++e) {
            Routine::Handle h = *e;  // not const: the browser library's resume() is not
            if (!h) [[unlikely]] {
                i = static_cast<size_t>(e - w);
                begin_rebuild(i++);
                break;
            }
            running_ = h;
            h.resume();
            if (detail::wait_changes != seen) [[unlikely]] {
                // Perhaps by another routine that this one started or stopped.
                seen = detail::wait_changes;
                if (!waits_next_frame(h.promise())) {
                    running_ = {};
                    i = static_cast<size_t>(e - w);
                    begin_rebuild(i++);
                    settle(h, frames_.orders[i - 1], now, frame);
                    break;
                }
            }
        }
        running_ = {};
        if (!rebuilding_) return to;
    }
    for (; i < to; ++i) {
        Routine::Handle h = w[i];
        if (!h) continue;
        const uint64_t order = frames_.orders[i];
        running_ = h;
        h.resume();
        running_ = {};
        if (waits_next_frame(h.promise())) {
            next_.push(h, order);
        } else {
            settle(h, order, now, frame);
        }
    }
    return to;
}

void Scheduler::resume_due(const Due& d, size_t i, double now, int64_t frame) {
    if (!task_live(d.order)) {  // stopped since it began to wait
        if (!d.until) --stale_seconds_;
        return;
    }
    Routine::Handle h = d.handle;
    auto& p = h.promise();
    running_ = h;  // the condition may stop this very routine
    if (d.until) {
        const bool over = (*p.until)();
        if (p.stopped) {
            running_ = {};
            finish(h, d.order);
            return;
        }
        if (!over) {
            running_ = {};
            until_.push_back({h, d.order, d.frame});
            return;
        }
    }
    h.resume();
    running_ = {};
    if (waits_next_frame(p)) {
        if (!rebuilding_) begin_rebuild(i);
        next_.push(h, d.order);
    } else {
        settle(h, d.order, now, frame);
    }
}

void Scheduler::run_routines(double now, int64_t frame) {
    MM_CHECK(!in_pass_, "a routine pass inside a routine pass");
    MM_CHECK(frame > last_pass_frame_, "one routine pass per frame");
    last_pass_frame_ = frame;
    ++busy_;
    in_pass_ = true;
    admit_started(frame);
    collect_due(now, frame);
    // The frame waits listed now are the ones this pass resumes; each due wait of another
    // kind is resumed between them at its place in start order.
    const size_t n = frames_.size();
    size_t i = 0;
    for (size_t k = 0; k < due_.size(); ++k) {
        const uint64_t order = due_[k].order;
        const size_t to = static_cast<size_t>(
            std::upper_bound(frames_.orders.begin() + static_cast<ptrdiff_t>(i),
                             frames_.orders.begin() + static_cast<ptrdiff_t>(n), order) -
            frames_.orders.begin());
        i = resume_frame_waits(i, to, now, frame);
        resume_due(due_[k], i, now, frame);
    }
    resume_frame_waits(i, n, now, frame);
    if (rebuilding_) {
        std::swap(frames_, next_);
        next_.clear();
        rebuilding_ = false;
    }
    in_pass_ = false;
    --busy_;
    if (busy_ == 0) tidy();
}

void Scheduler::tidy() {
    if (any_finished_) {
        any_finished_ = false;
        std::erase_if(tasks_, [](const Task& t) { return t.finished; });
    }
    if (stale_seconds_ > 32 && stale_seconds_ * 2 > seconds_.size()) {
        // Most of the heap is stopped routines: drop them rather than wait for their times.
        std::erase_if(seconds_, [&](const SecondsWait& s) { return !task_live(s.order); });
        std::make_heap(seconds_.begin(), seconds_.end(), later);
        stale_seconds_ = 0;
    }
}

size_t Scheduler::call_count() const {
    return std::count_if(calls_.begin(), calls_.end(), [](const Call& c) { return !c.cancelled; });
}

size_t Scheduler::routine_count() const {
    return live_;
}

}  // namespace platform
