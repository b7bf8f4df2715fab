// The start-up scene "StartUp" (position 0 of the scene list): the logo fitted to the
// screen's shape, the age tip, and the log-in flow that loads the splash once the SDK
// reports the player logged in.
#pragma once

namespace scenes {

inline constexpr const char* kStartUp = "StartUp";

void build_start_up();

}  // namespace scenes
