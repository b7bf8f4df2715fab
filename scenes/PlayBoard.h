// The board of the play scene: the ground under the grid, the camera, the music, the colour
// controller, the game manager, the screenshot service and the level controller.
#pragma once

#include "level/LevelPaths.h"
#include "platform/resources.h"
#include "scenes/GameAssets.h"
#include "scenes/PlayTemplates.h"

namespace scenes {

// Builds the board's objects; the level controller is returned for the screens to wire to.
level::LevelPaths& build_board(const platform::Resources& res, const LevelList& levels);
// Hands the templates to the level controller.
void use_templates(level::LevelPaths& lp, PlayTemplates t);

}  // namespace scenes
