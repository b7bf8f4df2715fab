// Ray casts over a level-sized wall grid, and a physics step with a moving body.
#include <benchmark/benchmark.h>

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/random.h"

using namespace platform;

namespace {

// Each benchmark constructs its Engine first and creates objects after it, then asks that engine
// for the physics world to measure. The board or the triggers are built before the timed loop, so
// only the casts or the physics steps count.
constexpr int kBoardX = 24, kBoardZ = 32;

// A 24 x 32 board with about 30 % walls; returns free cells to cast from.
std::vector<Vector3> build_board() {
    // A fixed seed repeats the same walls on every call, which keeps timings comparable.
    random::seed(1);
    std::vector<Vector3> free;
    GameObject& parent = GameObject::create("walls");
    for (int z = 0; z < kBoardZ; ++z)
        for (int x = 0; x < kBoardX; ++x) {
            bool edge = x == 0 || z == 0 || x == kBoardX - 1 || z == kBoardZ - 1;
            // Edge cells short-circuit and draw no random number; only the 22 x 30 = 660 inner
            // cells do.
            bool wall = edge || random::value() < 0.3f;
            if (wall) {
                GameObject& w = GameObject::create("w", &parent);
                // Must match the layer_bit(8) mask of the ray casts, or they would pass these
                // walls by.
                w.set_layer(8);
                w.transform().local_position = {float(x), 0, float(z)};
                w.add_component<BoxCollider>();
            } else {
                free.push_back({float(x), 0, float(z)});
            }
        }
    return free;
}

}  // namespace

static void BM_1000RaycastsOnWallGrid(benchmark::State& state) {
    Engine engine;
    std::vector<Vector3> from = build_board();
    PhysicsWorld& world = PhysicsWorld::of(engine);
    const Vector3 dirs[4] = {{1, 0, 0}, {-1, 0, 0}, {0, 0, 1}, {0, 0, -1}};
    std::vector<std::pair<Vector3, Vector3>> rays;
    for (int i = 0; i < 1000; ++i)
        rays.push_back({from[i % from.size()], dirs[i & 3]});
    int hits = 0;
    for (auto _ : state) {
        for (auto& [origin, dir] : rays) {
            auto h = world.raycast(origin, dir, 10.0f, layer_bit(8));
            hits += h.has_value();
        }
        // Keeps the hit count observable, so the compiler cannot drop the casts.
        benchmark::DoNotOptimize(hits);
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_1000RaycastsOnWallGrid)->Unit(benchmark::kMicrosecond);

static void BM_PhysicsStep400Triggers(benchmark::State& state) {
    Engine engine;
    GameObject& grass = GameObject::create("grass");
    for (int z = 0; z < 20; ++z)
        for (int x = 0; x < 20; ++x) {
            GameObject& g = GameObject::create("g", &grass);
            g.transform().local_position = {float(x), 0, float(z)};
            g.add_component<BoxCollider>().is_trigger = true;
        }
    GameObject& m = GameObject::create("mower");
    m.add_component<BoxCollider>().size = {0.5f, 0.5f, 0.5f};
    m.add_component<PhysicsBody>();
    PhysicsWorld& world = PhysicsWorld::of(engine);
    engine.step(1.0f / 60);
    float x = 0;
    for (auto _ : state) {
        // Quarters are exact in float: x reaches 19 after 76 steps and the next one returns it to
        // 0, inside the grid's columns.
        x = x >= 19 ? 0 : x + 0.25f;  // a slide: a quarter cell per step
        m.transform().local_position = {x, 0, 7};
        world.physics(1.0f / 60);
    }
}
BENCHMARK(BM_PhysicsStep400Triggers);

int main(int argc, char** argv) {
    set_console_log(false);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}
