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
// How far the camera swing between levels moves the view to each side (LevelPaths.endingX):
// clear of the board at every level's field of view, over the garden beside it.
inline constexpr float kSwingOffset = 28;

// The HUD's controls during play, which every level's framing keeps grass clear of: the
// canvas corner each hangs from (x and y each 0, 0.5 or 1; also its pivot), its offset from
// that corner and its size, in canvas units (1080 x 1920 reference, scaled to fit).
struct HudBox {
    float corner_x, corner_y, x, y, width, height;
};
// Home, restart and settings are square keys, as tall as their boxes, in the boxes' outer
// corners; the boxes keep the room the captioned buttons had, which the field-of-view table
// was made for.
inline constexpr HudBox kHudMenu{0, 1, 40, -40, 210, 110};
inline constexpr HudBox kHudRetry{0, 1, 40, -190, 210, 110};
inline constexpr HudBox kHudSettings{1, 1, -40, -40, 210, 110};
inline constexpr HudBox kHudLevelBadge{0.5f, 1, 0, -50, 430, 120};
inline constexpr HudBox kHudSkip{1, 0, -40, 60, 260, 120};
inline constexpr HudBox kHudCoins{1, 1, -40, -190, 210, 110};  // the balance, under SETUP
inline constexpr HudBox kHudBoxes[] = {kHudMenu,       kHudRetry, kHudSettings,
                                       kHudLevelBadge, kHudSkip,  kHudCoins};

// The screens (pixels) every level is framed for: the common phone and a tall one.
struct ScreenPixels {
    int width, height;
};
inline constexpr ScreenPixels kFramedScreens[] = {{540, 960}, {1080, 2340}};

}  // namespace scenes
