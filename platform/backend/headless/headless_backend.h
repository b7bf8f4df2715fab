// The headless backend: no window, no devices. Frames advance by a fixed 60 Hz step as
// fast as the CPU allows; device requests are recorded for tests instead of carried out.
#pragma once

#include "platform/engine.h"

namespace platform::headless {

inline constexpr float kStep = 1.0f / 60.0f;

// Records opened URLs instead of handing them to the system, and takes screen capture
// requests at the end of their frame without drawing anything.
void install(Engine& engine);

}  // namespace platform::headless
