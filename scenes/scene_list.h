// The game's scene list, in build order: 0 the start-up scene, 1 the splash, 2 "GamePlay",
// then the SDK example scenes (3 to 6).
#pragma once

namespace platform {
class Engine;
}

namespace scenes {

void register_all(platform::Engine& engine);

}  // namespace scenes
