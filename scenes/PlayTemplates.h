// The templates the level controller clones in the play scene: wall cube, grass cell, mower
// (with one blade model per cutter) and the effects of a win.
#pragma once

#include <vector>

#include "level/LevelPaths.h"
#include "platform/prefab.h"
#include "platform/resources.h"
#include "scenes/GameAssets.h"

namespace scenes {

struct PlayTemplates {
    platform::Prefab wall, grass, mower;
    // How wall cubes are drawn by their distance from the grass (LevelPaths::wallLooks).
    std::vector<level::LevelPaths::WallLook> wall_looks;
    platform::Prefab confetti;
    platform::Prefab butterflies, butterflies2, butterflies3;
};

PlayTemplates make_play_templates(const platform::Resources& res,
                                  const std::vector<CutterModel>& cutters);

}  // namespace scenes
