// The game's scene list, in build order: position 0 is the first scene the game opens.
#pragma once

namespace platform {
class Engine;
}

namespace scenes {

void register_all(platform::Engine& engine);

}  // namespace scenes
