// The headless backend: no window, no devices. Frames advance by a fixed 60 Hz step as
// fast as the CPU allows; device requests are recorded for tests instead of carried out.
#pragma once

#include <memory>

#include "platform/backend.h"
#include "platform/engine.h"

namespace platform::headless {

inline constexpr float kStep = 1.0f / 60.0f;

// Records opened URLs instead of handing them to the system, and takes screen capture
// requests at the end of their frame without drawing anything. Enough for tests that step
// the engine themselves.
void install(Engine& engine);

// The backend for runs without a window: install() plus a display of the given size.
std::unique_ptr<Backend> create(Engine& engine, const BackendOptions& options = {});

}  // namespace platform::headless
