// A 32-bit Mersenne Twister with our own mapping to ranges, so draws are the same on
// every standard library (distributions are implementation-defined).
#include "platform/random.h"

#include <random>

namespace platform::random {
namespace {
std::mt19937& generator() {
    static std::mt19937 g(5489u);
    return g;
}
}  // namespace

void seed(uint32_t s) {
    generator().seed(s);
}

int range(int lo, int hi) {
    if (hi <= lo) return lo;
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(hi) - lo);
    uint64_t r = (static_cast<uint64_t>(generator()()) * span) >> 32;
    return static_cast<int>(lo + static_cast<int64_t>(r));
}

float value() {
    return static_cast<float>(generator()() / 4294967295.0);
}

float range(float lo, float hi) {
    return lo + (hi - lo) * value();
}

}  // namespace platform::random
