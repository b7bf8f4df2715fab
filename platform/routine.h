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
#include <functional>
#include <type_traits>
#include <utility>

namespace platform {

namespace detail {
struct Await;
}  // namespace detail

class Routine {
  public:
    enum class Wait { NextFrame, Seconds, Until };

    // What the routine waits for since it last suspended, for the scheduler to read.
    struct promise_type {
        Wait wait = Wait::NextFrame;
        float seconds = 0;
        // The condition stays in the awaitable, which lives in the frame while it waits.
        std::function<bool()>* until = nullptr;

        // A routine waits on wait_seconds, next_frame or wait_until and nothing else: the
        // scheduler learns what a routine waits for only from them.
        template <class A>
        A await_transform(A a) {
            static_assert(std::is_same_v<A, detail::Await>,
                          "a routine waits on wait_seconds, next_frame or wait_until only");
            return a;
        }

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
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
// The one awaitable: it tells the routine's promise what it waits for.
struct Await {
    Routine::Wait kind;
    float seconds = 0;
    std::function<bool()> condition;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) noexcept {
        auto& p = h.promise();
        p.wait = kind;
        p.seconds = seconds;
        p.until = &condition;
    }
    void await_resume() const noexcept {}
};
}  // namespace detail

// Resumes on the first frame whose scaled time is at least `seconds` past now.
inline detail::Await wait_seconds(float seconds) {
    return {Routine::Wait::Seconds, seconds, {}};
}
// Resumes in the next frame.
inline detail::Await next_frame() {
    return {Routine::Wait::NextFrame, 0, {}};
}
// Resumes in the first later frame in which `condition` returns true (checked once a frame).
inline detail::Await wait_until(std::function<bool()> condition) {
    return {Routine::Wait::Until, 0, std::move(condition)};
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
