// The splash "Splash" (position 1 of the scene list): the game's logo while "GamePlay" loads
// behind it, and the privacy consent panel, hidden until SplashLoading shows it.
#pragma once

#include <string>

#include "platform/game_object.h"
#include "platform/math.h"

namespace scenes {

inline constexpr const char* kSplash = "Splash";
// The cream of the scenes before play (and of the loading cover), so hand-overs do not flash.
inline constexpr platform::Color kBackdrop{0.98f, 0.96f, 0.9f, 1};

// A canvas filled with the backdrop colour.
platform::GameObject& backdrop_canvas();
// The logo over the game's name, in the band of the screen both the start-up scene and the
// splash show it in; the object (named `name`) carries the picture.
platform::GameObject& logo_band(platform::GameObject& canvas, const std::string& name);
// The age card low on the screen, hidden after `seconds`.
platform::GameObject& age_card(platform::GameObject& canvas, float seconds);
void build_splash();

}  // namespace scenes
