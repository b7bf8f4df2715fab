/*
 * Asks the engine for the configured scene once, at start.
 */
#include "frontend/LoadSceneOnStart.h"

#include "platform/engine.h"

namespace frontend {

void LoadSceneOnStart::start() {
    platform::engine().load_scene(sceneIndex);
}

}  // namespace frontend
