// Frame loop, routine resumption and store commit costs.
#include <benchmark/benchmark.h>

#include <filesystem>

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

// The scheduler resuming 1,000 routines that each wait for the next frame.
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

int main(int argc, char** argv) {
    set_console_log(false);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}
