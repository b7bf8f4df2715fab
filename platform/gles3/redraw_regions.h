// The changed-region redraw: where on screen things are drawn, and the rectangles where a
// frame differs from the picture kept from the one before.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/math.h"

namespace platform::gles3 {

// A rectangle of pixels in GL window coordinates (rows counted from the bottom), the far
// edges excluded.
struct PixelRect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x1 <= x0 || y1 <= y0; }
    int64_t area() const { return empty() ? 0 : int64_t(x1 - x0) * (y1 - y0); }
    bool overlaps(const PixelRect& o) const {
        return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1;
    }
    PixelRect united(const PixelRect& o) const {
        return {std::min(x0, o.x0), std::min(y0, o.y0), std::max(x1, o.x1), std::max(y1, o.y1)};
    }
};

// The pixels that points spread over, grown by a pixel each way (rasterisation at the edges)
// and clipped to the target.
struct Bounds {
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    void add(float x, float y) {
        x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
    }
    PixelRect pixels(int width, int height) const {
        if (x1 < x0) return {};
        auto clip = [](float v, int hi) {
            return static_cast<int>(std::clamp(v, -1.0f, static_cast<float>(hi) + 1));
        };
        PixelRect r{clip(std::floor(x0) - 1, width), clip(std::floor(y0) - 1, height),
                    clip(std::ceil(x1) + 2, width), clip(std::ceil(y1) + 2, height)};
        r.x0 = std::max(r.x0, 0), r.y0 = std::max(r.y0, 0);
        r.x1 = std::min(r.x1, width), r.y1 = std::min(r.y1, height);
        return r;
    }
};

// FNV-1a over 32-bit words: tells apart what is drawn from one frame to the next.
struct Hash {
    uint64_t h = 1469598103934665603ull;
    void add(const void* data, size_t bytes) {
        const auto* p = static_cast<const unsigned char*>(data);
        size_t i = 0;
        for (; i + 4 <= bytes; i += 4) {
            uint32_t w;
            std::memcpy(&w, p + i, 4);
            h = (h ^ w) * 1099511628211ull;
        }
        for (; i < bytes; ++i)
            h = (h ^ p[i]) * 1099511628211ull;
    }
    template <class T>
    void add(const T& v) {
        add(&v, sizeof v);
    }
};

// Something drawn, as the frame-to-frame comparison sees it.
struct Drawn {
    uint64_t key = 0;
    PixelRect rect;
};

// Where a unit cube centred on the origin lands on screen through `model` and `view_proj`
// (every mesh fits in one). The whole screen when part of it lies behind the eye; empty
// when it is off screen.
PixelRect screen_rect(const Matrix4& view_proj, const float model[16], int width, int height,
                      float& depth);
// Adds where a world point lands on screen to `b`; false when it lies behind the eye.
bool add_point(Bounds& b, const Matrix4& view_proj, Vector3 p, int width, int height);

// What the picture kept between frames shows, as the comparison sees it.
struct Shown {
    bool valid = false;
    uint64_t view = 0;         // what every pixel depends on: the camera, the sky, the size
    std::vector<Drawn> scene;  // by key
    std::vector<Drawn> ui;     // in drawing order
    std::vector<PixelRect> effects;
};

// Where a frame differs from the picture kept: in the world (the scene under the UI, kept
// as a layer of its own), and on the screen, where the world is shown again with the UI
// drawn over it.
struct Damage {
    bool world_whole = false;       // the world is drawn again whole
    std::vector<PixelRect> world;   // else: the rectangles where it is
    bool whole = false;             // the screen is composed again whole
    std::vector<PixelRect> screen;  // else: where (every change of the world inside them)
};

// The picture under the UI that moves: the world with the UI elements that stay as they are
// drawn over it, the first `items.size()` in drawing order. Where only the elements above
// change (a turning picture over still cards), the screen is composed from it, and nothing
// under them is drawn again.
struct Under {
    bool valid = false;
    std::vector<Drawn> items;  // the elements it holds, as they were drawn
    int steady = 0;            // frames in a row the first `aim` elements stayed as they were
    size_t aim = 0;
};

// What a frame does to the picture under the moving UI.
struct UnderPlan {
    uint32_t split = 0;             // the elements it holds after the frame
    std::vector<PixelRect> redraw;  // where it is drawn again, the world and those elements
    uint32_t added_from = 0;        // the elements from here to `split` are added to it
    PixelRect added;                // where they are
};

// Frames an element stays as it is before it joins the picture under the moving UI.
constexpr int kSteadyFrames = 30;

// Updates `under` for a frame of `width` x `height` whose UI elements are `now`, the frame
// before's `before`.
void plan_under(Under& under, const std::vector<Drawn>& before, const std::vector<Drawn>& now,
                int width, int height, UnderPlan& out);

// The damage of a frame of `width` x `height` drawing `now` over what `shown` describes.
// `now.scene` need not be sorted. `shown` becomes `now`.
void changed_regions(Shown& shown, Shown now, int width, int height, Damage& out);

}  // namespace platform::gles3
