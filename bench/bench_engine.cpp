// Frame loop, routine resumption and store commit costs.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <functional>

#include "platform/engine.h"
#include "platform/log.h"

using namespace platform;

namespace {

class Idle : public Component {};

class Waiter : public Component {
  public:
    Routine loop() {
        for (;;)
            co_await next_frame();
    }
};

}  // namespace

// One frame with 2,000 started components whose update does nothing.
static void BM_FrameOf2000IdleComponents(benchmark::State& state) {
    Engine engine;
    for (int i = 0; i < 20; ++i) {
        GameObject& row = GameObject::create("row");
        for (int j = 0; j < 100; ++j)
            GameObject::create("cell", &row).add_component<Idle>();
    }
    engine.step(1.0f / 60);
    engine.step(1.0f / 60);
    for (auto _ : state)
        engine.step(1.0f / 60);
    state.counters["per_component_ns"] = benchmark::Counter(
        2000, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameOf2000IdleComponents);

// The scheduler resuming 1,000 routines that each wait for the next frame...
static void BM_RoutineResume(benchmark::State& state) {
    Engine engine;
    for (int i = 0; i < 1000; ++i) {
        Waiter& w = GameObject::create("w").add_component<Waiter>();
        w.start_routine(w.loop());
    }
    int64_t frame = 1;
    for (auto _ : state)
        engine.scheduler().run_routines(0.0, ++frame);
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_RoutineResume);

// ...against 1,000 std::function calls, the yardstick for one resume.
static void BM_StdFunctionCall(benchmark::State& state) {
    std::vector<std::function<void()>> fns;
    int counter = 0;
    for (int i = 0; i < 1000; ++i)
        fns.emplace_back([&counter, i] { counter += i & 1; });
    for (auto _ : state) {
        for (auto& f : fns)
            f();
        benchmark::DoNotOptimize(counter);
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_StdFunctionCall);

// The scheduler pass and the std::function calls in turns in one run, with their ratio per
// routine: the figure to watch.
static void BM_RoutineResumeAgainstStdFunction(benchmark::State& state) {
    Engine engine;
    for (int i = 0; i < 1000; ++i) {
        Waiter& w = GameObject::create("w").add_component<Waiter>();
        w.start_routine(w.loop());
    }
    std::vector<std::function<void()>> fns;
    int counter = 0;
    for (int i = 0; i < 1000; ++i)
        fns.emplace_back([&counter, i] { counter += i & 1; });
    using clock = std::chrono::steady_clock;
    clock::duration resume{}, call{};
    int64_t frame = 1;
    for (auto _ : state) {
        // Batches of passes, so that the clock reads cost nothing beside them.
        auto t0 = clock::now();
        for (int k = 0; k < 50; ++k)
            engine.scheduler().run_routines(0.0, ++frame);
        auto t1 = clock::now();
        for (int k = 0; k < 50; ++k) {
            for (auto& f : fns)
                f();
            benchmark::DoNotOptimize(counter);
        }
        auto t2 = clock::now();
        resume += t1 - t0;
        call += t2 - t1;
    }
    double per = 1e9 / (50.0 * 1000 * static_cast<double>(state.iterations()));
    state.counters["resume_ns"] = std::chrono::duration<double>(resume).count() * per;
    state.counters["std_function_ns"] = std::chrono::duration<double>(call).count() * per;
    state.counters["ratio"] =
        std::chrono::duration<double>(resume).count() / std::chrono::duration<double>(call).count();
}
BENCHMARK(BM_RoutineResumeAgainstStdFunction);

// A few writes and the commit at the end of their frame, on a real file.
static void BM_StoreWriteAndFrameCommit(benchmark::State& state) {
    std::filesystem::path dir = std::filesystem::temp_directory_path() / "mowmaze-bench-store";
    std::filesystem::remove_all(dir);
    std::string error;
    Engine engine({Store::open(dir, error)});
    int i = 0;
    for (auto _ : state) {
        engine.store().set_int("levelreward", ++i);
        engine.store().set_int("savelevel", i / 10);
        engine.step(1.0f / 60);
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_StoreWriteAndFrameCommit)->Unit(benchmark::kMicrosecond);

// The bare coroutine resume, without the scheduler's bookkeeping: the floor for the above.
static void BM_RawResume(benchmark::State& state) {
    Engine engine;
    Waiter& w = GameObject::create("w").add_component<Waiter>();
    std::vector<Routine::Handle> handles;
    for (int i = 0; i < 1000; ++i)
        handles.push_back(w.loop().release());
    for (auto _ : state)
        for (Routine::Handle h : handles)
            h.resume();
    for (Routine::Handle h : handles)
        h.destroy();
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_RawResume);

int main(int argc, char** argv) {
    set_console_log(false);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}
