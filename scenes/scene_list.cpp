// The scene list, in build order. Position 0 is the first scene the game opens.
#include "scenes/scene_list.h"

#include "platform/engine.h"
#include "scenes/GamePlayScene.h"

namespace scenes {

void register_all(platform::Engine& engine) {
    engine.add_scene(kGamePlay, build_game_play);
}

}  // namespace scenes
