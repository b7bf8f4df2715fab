// The garden beside the board that the camera swing between levels passes over.
#pragma once

namespace scenes {

// Builds the garden (inactive) and the switch that shows it while a swing runs.
void build_swing_garden();

}  // namespace scenes
