/*
 * Projects a world box's corners to pixels and searches for the camera position and field of view
 * that fit them in a given rectangle. frame_box first centres the box at the requested angle and
 * keeps that if it fits; otherwise it bisects over wider angles, centring afresh for each one
 * tried. Only x and z of the position change.
 */
#include "level/level_framing.h"

#include <algorithm>
#include <cmath>

namespace level {

using platform::Rect;
using platform::Vector2;
using platform::Vector3;

Rect box_on_screen(const FramedBox& box, const CameraView& view, Vector3 position, float fov) {
    const float w = static_cast<float>(view.width), h = static_cast<float>(view.height);
    const platform::Matrix4 vp =
        platform::Matrix4::perspective(fov, w / h, view.near_plane, view.far_plane) *
        platform::Matrix4::view(position, view.rotation);
    // Starts inside out, so the first corner sets both min and max.
    Rect out{{1e9f, 1e9f}, {-1e9f, -1e9f}};
    for (int i = 0; i < 8; ++i) {
        // Bits 0, 1 and 2 of i pick max or min on x, y and z: i = 5 is max x, min y, max z.
        Vector3 p{i & 1 ? box.max.x : box.min.x, i & 2 ? box.max.y : box.min.y,
                  i & 4 ? box.max.z : box.min.z};
        Vector3 ndc = vp.project(p);
        // Screen y grows downwards, so ndc.y = 1 maps to 0.
        Vector2 s{(ndc.x + 1) * 0.5f * w, (1 - ndc.y) * 0.5f * h};
        out.min = {std::min(out.min.x, s.x), std::min(out.min.y, s.y)};
        out.max = {std::max(out.max.x, s.x), std::max(out.max.y, s.y)};
    }
    return out;
}

namespace {

// Moves `position` over the ground until the box's middle is at the free area's (a few
// Newton steps: on screen the box moves almost in proportion to the camera), and says where
// the box lands then.
Rect centre(const FramedBox& box, const CameraView& view, float fov, const Rect& free,
            Vector3& position) {
    Rect r = box_on_screen(box, view, position, fov);
    for (int step = 0; step < 8; ++step) {
        Vector2 miss = free.center() - r.center();
        if (std::abs(miss.x) < 0.05f && std::abs(miss.y) < 0.05f) break;
        // Pixels the box's middle shifts per unit of camera travel along x and z, measured by
        // trial moves: the columns of the 2x2 system solved below by Cramer's rule.
        Vector2 along_x = box_on_screen(box, view, position + Vector3{1, 0, 0}, fov).center() -
                          r.center(),
                along_z = box_on_screen(box, view, position + Vector3{0, 0, 1}, fov).center() -
                          r.center();
        float det = along_x.x * along_z.y - along_z.x * along_x.y;
        // The two shifts are nearly parallel or nil, so dividing would throw the camera far off;
        // the position reached so far stands.
        if (std::abs(det) < 1e-6f) break;
        position.x += (miss.x * along_z.y - along_z.x * miss.y) / det;
        position.z += (along_x.x * miss.y - miss.x * along_x.y) / det;
        r = box_on_screen(box, view, position, fov);
    }
    return r;
}

bool inside(const Rect& r, const Rect& free, float margin) {
    return r.min.x >= free.min.x + margin && r.max.x <= free.max.x - margin &&
           r.min.y >= free.min.y + margin && r.max.y <= free.max.y - margin;
}

}  // namespace

CameraFrame frame_box(const FramedBox& box, const CameraView& view, float fov, const Rect& free,
                      float margin) {
    CameraFrame frame{view.from, fov};
    if (inside(centre(box, view, fov, free, frame.position), free, margin)) return frame;
    // Wider until it fits: the narrowest that does, to a tenth of a degree.
    float lo = fov, hi = 150;
    Vector3 at = frame.position;
    // hi is the narrowest angle found to fit, or 150 if none did. From a fov of 60 the gap of 90
    // halves ten times, to about 0.09.
    for (int step = 0; step < 24 && hi - lo > 0.1f; ++step) {
        float mid = (lo + hi) * 0.5f;
        Vector3 p = frame.position;
        if (inside(centre(box, view, mid, free, p), free, margin))
            hi = mid, at = p;
        else
            lo = mid;
    }
    frame.field_of_view = hi;
    frame.position = at;
    centre(box, view, hi, free, frame.position);
    return frame;
}

}  // namespace level
