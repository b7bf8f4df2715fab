// Timed routines: C++20 coroutines that a component starts and the engine resumes.
//
//   Routine Foo::swing() {
//       auto done = on_exit([&] { busy = false; });  // runs even when the routine is stopped
//       co_await wait_seconds(0.65f);                 // scaled game time
//       co_await next_frame();
//       co_await wait_until([&] { return ready; });
//   }
//
// A routine has exactly one owner that may resume it: the engine's scheduler, from the
// moment Component::start_routine takes it. It ends when its component is disabled, its
// object deactivated or destroyed; a stopped routine never reaches its tail, so clean-up
// belongs in a scope guard.
#pragma once

#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <type_traits>
#include <utility>

namespace platform {

namespace detail {
struct NextFrameAwait;
struct SecondsAwait;
struct UntilAwait;
// Counted up by every suspend other than a frame wait, and by a stop of a running routine:
// after each resume a pass reads this counter rather than what the routine just stored,
// which it would have to wait for. Routines run on their engine's thread only.
inline thread_local uint32_t wait_changes = 0;
}  // namespace detail

class Routine {
  public:
    // What the routine waits for since it last suspended; Done: it returned.
    enum class Wait : uint8_t { None, Seconds, NextFrame, Until, Done };

    // What the routine waits for, written by the awaitable when it suspends, and where the
    // scheduler keeps it meanwhile. Small, as it is part of every routine's frame, and a
    // pass goes through many frames.
    struct promise_type {
        Wait wait = Wait::None;
        bool stopped = false;       // stopped while it ran: ended when the run returns
        bool started_list = false;  // its frame wait is in the list of routines just started
        uint32_t slot = 0;          // its place in the scheduler's list of frame waits
        union {
            float seconds = 0;
            // The condition stays in the awaitable, which lives in the frame while it waits.
            std::function<bool()>* until;
        };

        struct FinalAwait {
            bool await_ready() const noexcept { return false; }
            void await_suspend(std::coroutine_handle<promise_type> h) const noexcept {
                h.promise().wait = Wait::Done;
                ++detail::wait_changes;
            }
            void await_resume() const noexcept {}
        };
        // A routine waits on the three waits below and nothing else: the scheduler learns
        // what a routine waits for only from them.
        template <class A>
        A await_transform(A a) {
            static_assert(std::is_same_v<A, detail::NextFrameAwait> ||
                              std::is_same_v<A, detail::SecondsAwait> ||
                              std::is_same_v<A, detail::UntilAwait>,
                          "a routine waits on wait_seconds, next_frame or wait_until only");
            return a;
        }

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        FinalAwait final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
        // Frames come from one pool rather than the general heap, so the frames a pass
        // resumes lie close together in memory instead of between the objects that own them.
        static void* operator new(std::size_t size);
        static void operator delete(void* frame, std::size_t size) noexcept;
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            reset();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    ~Routine() { reset(); }

    bool valid() const { return static_cast<bool>(handle_); }
    Handle release() { return std::exchange(handle_, {}); }

  private:
    void reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

namespace detail {
// Three small awaitables instead of one general one: the frame wait, by far the most
// common, then costs no more than storing one byte in the promise; the others also tell the
// scheduler that the routine left the frame waits.
struct NextFrameAwait {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        h.promise().wait = Routine::Wait::NextFrame;
    }
    void await_resume() const noexcept {}
};
struct SecondsAwait {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        h.promise().wait = Routine::Wait::Seconds;
        h.promise().seconds = seconds;
        ++wait_changes;
    }
    void await_resume() const noexcept {}
};
struct UntilAwait {
    std::function<bool()> condition;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) noexcept {
        h.promise().wait = Routine::Wait::Until;
        h.promise().until = &condition;
        ++wait_changes;
    }
    void await_resume() const noexcept {}
};
}  // namespace detail

// Resumes on the first frame whose scaled time is at least `seconds` past now.
inline detail::SecondsAwait wait_seconds(float seconds) {
    return {seconds};
}
// Resumes in the next frame.
inline detail::NextFrameAwait next_frame() {
    return {};
}
// Resumes in the first later frame in which `condition` returns true (checked once a frame).
inline detail::UntilAwait wait_until(std::function<bool()> condition) {
    return {std::move(condition)};
}

// Runs `f` when the scope ends, including when a stopped routine's frame is destroyed.
template <class F>
class ScopeExit {
  public:
    explicit ScopeExit(F f) : f_(std::move(f)) {}
    ~ScopeExit() { f_(); }
    ScopeExit(const ScopeExit&) = delete;
    ScopeExit& operator=(const ScopeExit&) = delete;

  private:
    F f_;
};
template <class F>
[[nodiscard]] ScopeExit<F> on_exit(F f) {
    return ScopeExit<F>(std::move(f));
}

}  // namespace platform
