#include "level/SwingScenery.h"

#include "level/LevelPaths.h"
#include "platform/engine.h"
#include "platform/game_object.h"

namespace level {

void SwingScenery::update() {
    LevelPaths* lp = LevelPaths::instance.get();
    bool swinging = lp && lp->cameraInTransition;
    // A screen wider than a phone's (a tablet's) sees past the board's frame at rest too.
    const platform::Display& d = platform::engine().display();
    const bool wide = d.width() > kWidestBareScreen * d.height();
    const bool shown = swinging || wide;
    if (scenery && scenery->active_self() != shown) scenery->set_active(shown);
}

}  // namespace level
