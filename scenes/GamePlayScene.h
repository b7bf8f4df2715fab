// The play scene "GamePlay": the wall grid and level controller, the colour controller, the
// templates of wall, grass, mower and effects, the joystick and the screen panels. Assembled
// in GamePlayScene.cpp from PlayTemplates, PlayBoard and the screens of PlayScreens.h.
#pragma once

namespace scenes {

inline constexpr const char* kGamePlay = "GamePlay";
inline constexpr int kWallLayer = 8;

void build_game_play();

}  // namespace scenes
