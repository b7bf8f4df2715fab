// The headless backend: no window, no devices. Frames advance by a fixed step (60 per second
// unless asked otherwise) as fast as the CPU allows; device requests are recorded for tests
// instead of carried out.
#pragma once

#include <memory>
#include <string>

#include "platform/backend.h"
#include "platform/engine.h"

namespace platform::headless {

inline constexpr int kDefaultHz = 60;
inline constexpr float kStep = 1.0f / kDefaultHz;
inline constexpr int kMinHz = 10, kMaxHz = 1000;

// Records opened URLs instead of handing them to the system, and takes screen capture
// requests at the end of their frame without drawing anything. Enough for tests that step
// the engine themselves.
void install(Engine& engine);

// The backend for runs without a window, opened as a window backend is: install() plus a
// display of the given size, each frame advancing 1/hz seconds of game time. Nothing (and
// `error`) when hz is outside kMinHz..kMaxHz.
std::unique_ptr<Backend> open(Engine& engine, const BackendOptions& options, std::string& error);

}  // namespace platform::headless
