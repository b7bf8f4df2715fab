// The Android channel's costs on a real JVM (without CheckJNI): one outbound message, one
// availability query, and one inbound message from a host thread to its handler on the main
// thread, beside a plain C++ virtual call. Each runs repeatedly and reports its median.
#include <benchmark/benchmark.h>

#include <memory>

#include "sdk/SDKInterfaceAndroid.h"
#include "sdk/VeskSDKCallback.h"
#include "sdk/VeskSDKInterface.h"
#include "tests/jni/jvm.h"

namespace java = platform::java;
using sdk::VeskSDKInterface;

// Outside an anonymous namespace, so the compiler cannot prove Square is the only override.
namespace bench_jni {

struct Shape {
    virtual ~Shape() = default;
    virtual int sides() const = 0;
};
// Out of line, so the call stays a call.
struct Square : Shape {
    [[gnu::noinline]] int sides() const override { return 4; }
};

}  // namespace bench_jni

namespace {

// The stand-in host with recording off, and the Android SDK over it.
struct Channel {
    jni_test::Host host{"full"};
    VeskSDKInterface* sdk;
    Channel() {
        host.call("setRecording", java::kVoid, {java::arg(false)});
        VeskSDKInterface::StartRun(sdk::SdkKind::Android);
        sdk = &VeskSDKInterface::Instance();
    }
};

}  // namespace

static void BM_VirtualCall(benchmark::State& state) {
    std::unique_ptr<bench_jni::Shape> s = std::make_unique<bench_jni::Square>();
    bench_jni::Shape* through = s.get();
    for (auto _ : state) {
        benchmark::DoNotOptimize(through);  // the compiler cannot see which override runs
        benchmark::DoNotOptimize(through->sides());
    }
}

static void BM_OutboundMessage(benchmark::State& state) {
    Channel c;
    for (auto _ : state)
        c.sdk->UmRegisterEvent("level_12_won");
}

static void BM_AvailabilityQuery(benchmark::State& state) {
    Channel c;
    for (auto _ : state)
        benchmark::DoNotOptimize(c.sdk->getVideoFlag());
}

// From the host thread's wake-up to the handler's call, frames included: the main thread
// runs frames until the answer has been delivered.
static void BM_InboundMessage(benchmark::State& state) {
    Channel c;
    sdk::VeskSDKCallback::InitCallback();
    int64_t got = 0;
    c.sdk->OnRewardVideo = [&](const std::string&) { ++got; };
    c.host.call("startPump", java::kVoid,
                {java::arg(sdk::VeskSDKCallback::kObjectName),
                 java::arg("recieveMessageFromAndroid"), java::arg(R"({"type":7,"msg":"1"})")});
    int64_t frames = 0;
    for (auto _ : state) {
        const int64_t want = got + 1;
        c.host.call("pumpOne", java::kVoid);
        while (got < want) {
            c.host.engine.step(1.0f / 60);
            ++frames;
        }
    }
    c.host.call("stopPump", java::kVoid);
    state.counters["frames_per_message"] =
        benchmark::Counter(static_cast<double>(frames) / static_cast<double>(state.iterations()));
}

BENCHMARK(BM_VirtualCall)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_OutboundMessage)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_AvailabilityQuery)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_InboundMessage)->Repetitions(9)->ReportAggregatesOnly(true)->MinTime(0.2);

int main(int argc, char** argv) {
    jni_test::start_vm(false);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
