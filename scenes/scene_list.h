// The game's scene list, in build order: 0 the start-up scene, 1 the splash, then "GamePlay".
#pragma once

namespace platform {
class Engine;
}

namespace scenes {

void register_all(platform::Engine& engine);

}  // namespace scenes
