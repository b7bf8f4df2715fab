// Where the play camera stands and how wide it sees so that a level's maze sits in the middle
// of the screen's free area, between the HUD's controls at the top and those at the bottom,
// whole and clear of them.
#pragma once

#include "platform/math.h"
#include "platform/ui.h"

namespace level {

// What the camera is to show: a box of the world.
struct FramedBox {
    platform::Vector3 min, max;
};

// The camera's place and field of view (vertical, degrees).
struct CameraFrame {
    platform::Vector3 position;
    float field_of_view = 60;
};

// The camera as it stands (`from`, turned `rotation`), with its planes, and the screen.
struct CameraView {
    platform::Vector3 from;
    platform::Quaternion rotation;
    float near_plane = 0.1f, far_plane = 500;
    int width = 1, height = 1;  // in pixels
};

// Where the corners of `box` land on the screen, in pixels from its top left, seen from
// `position` with field of view `fov`.
platform::Rect box_on_screen(const FramedBox& box, const CameraView& view,
                             platform::Vector3 position, float fov);

// The camera moved over the ground (its height and turn kept) so that `box` is centred in
// `free` (pixels from the top left), with field of view `fov`, or the narrowest wider one
// that keeps the box inside `free` with `margin` pixels to spare each way.
CameraFrame frame_box(const FramedBox& box, const CameraView& view, float fov,
                      const platform::Rect& free, float margin);

}  // namespace level
