// Authored geometry of the play scene that content tools must agree with: the wall grid
// (MatrixSize) and where the play camera looks from. Level images are made to fit it.
#pragma once

namespace scenes {

// Columns along x, rows along z. Cell (c, r) has its centre at (c - 0.5, r - 0.5), so the
// board's middle column is at x = 9, under the confetti point.
inline constexpr int kGridColumns = 20;
inline constexpr int kGridRows = 30;

// The play camera: above the middle of the board, tilted a little towards +z.
inline constexpr float kBoardMiddleX = (kGridColumns - 2) * 0.5f;  // 9
inline constexpr float kBoardMiddleZ = (kGridRows - 2) * 0.5f;     // 14
inline constexpr float kCameraHeight = 34.0f;
inline constexpr float kCameraBackZ = 6.0f;   // behind the middle, towards -z
inline constexpr float kCameraPitch = 80.0f;  // degrees below the horizon
inline constexpr float kPortraitAspect = 9.0f / 16.0f;

}  // namespace scenes
