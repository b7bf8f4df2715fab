// The one process-wide random generator. Seedable, so that headless runs repeat exactly.
#pragma once

#include <cstdint>

namespace platform::random {

void seed(uint32_t seed);
// An integer in [lo, hi): the upper bound is never drawn. Returns lo when hi <= lo.
int range(int lo, int hi);
// A float in [lo, hi]: both bounds can be drawn.
float range(float lo, float hi);
// A float in [0, 1].
float value();

}  // namespace platform::random
