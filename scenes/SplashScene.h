// The scenes before play: the start-up scene (position 0), which hands over to the splash,
// and the splash "Splash" (position 1): the game's logo while "GamePlay" loads behind it,
// and the privacy consent panel, hidden until SplashLoading shows it.
#pragma once

namespace scenes {

inline constexpr const char* kStartUp = "StartUp";
inline constexpr const char* kSplash = "Splash";

void build_start_up();
void build_splash();

}  // namespace scenes
