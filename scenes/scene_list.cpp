// The scene list, in build order. Position 0 is the first scene the game opens: the start-up
// scene, which loads position 1, the splash; the splash loads "GamePlay".
#include "scenes/scene_list.h"

#include "platform/engine.h"
#include "scenes/ExampleScenes.h"
#include "scenes/GamePlayScene.h"
#include "scenes/SplashScene.h"
#include "scenes/StartUpScene.h"

namespace scenes {

void register_all(platform::Engine& engine, const StandIns& stand_ins) {
    engine.add_scene(kStartUp, [extra = stand_ins.start_up] {
        build_start_up();
        if (extra) extra();
    });
    engine.add_scene(kSplash, build_splash);
    engine.add_scene(kGamePlay, build_game_play);
    // The SDK example scenes, opened only by name.
    engine.add_scene(kExampleMain, build_example_main);
    engine.add_scene(kExampleAD, build_example_ad);
    engine.add_scene(kExamplePay, build_example_pay);
    engine.add_scene(kExampleGift, build_example_gift);
}

}  // namespace scenes
