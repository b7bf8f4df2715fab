/*
 * Copies cameraInTransition from LevelPaths onto the scenery each frame; without a LevelPaths
 * instance the scenery is hidden.
 */
#include "level/SwingScenery.h"

#include "level/LevelPaths.h"
#include "platform/game_object.h"

namespace level {

void SwingScenery::update() {
    LevelPaths* lp = LevelPaths::instance.get();
    bool swinging = lp && lp->cameraInTransition;
    if (scenery && scenery->active_self() != swinging) scenery->set_active(swinging);
}

}  // namespace level
