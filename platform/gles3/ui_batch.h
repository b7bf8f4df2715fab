// The UI of a frame as one vertex batch: rounded quads, pictures and glyphs gathered in
// hierarchy order, each canvas sorted into as few runs of one program and picture as keep
// what overlaps in that order.
#pragma once

#include <GLES3/gl3.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/gles3/shaders.h"
#include "platform/math.h"
#include "platform/ui.h"

namespace platform::gles3 {

struct UiVertex {
    float x, y, lx, ly, hw, hh, radius, mode, u, v, r, g, b, a;
};

// A 2D affine map of canvas points: the turn of a rotated element and its parents.
struct Affine {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    Vector2 operator()(Vector2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // This map after a turn of `degrees` around `pivot`.
    Affine turned(Vector2 pivot, float degrees) const {
        float r = degrees * kDegToRad, cs = std::cos(r), sn = std::sin(r);
        Affine t{cs,
                 sn,
                 -sn,
                 cs,
                 pivot.x - cs * pivot.x + sn * pivot.y,
                 pivot.y - sn * pivot.x - cs * pivot.y};
        return {a * t.a + c * t.b, b * t.a + d * t.b,        a * t.c + c * t.d,
                b * t.c + d * t.d, a * t.tx + c * t.ty + tx, b * t.tx + d * t.ty + ty};
    }
};

// Where a picture shows anything, in its own coordinates (u right, v down, 0 to 1 across):
// inside an octagon, the square of its bounds with the corners cut along the diagonals, and
// outside a square hole around its middle. What lies beyond is not drawn at all.
struct PictureHull {
    float u0 = 0, u1 = 1, v0 = 0, v1 = 1;  // the bounds
    float sum0 = 0, sum1 = 2;              // u + v
    float diff0 = -1, diff1 = 1;           // u - v
    float hole = 0;                        // half the hole's side, around (0.5, 0.5)
    int width = 1, height = 1;             // of the picture, in its pixels
    // How far from its middle it shows anything, its half sizes counting one (a corner:
    // about 1.41): turned, it reaches no further than that.
    float reach = 1.5f;
};

// A stretch of the UI batch drawn with one program and (for pictures) one picture bound.
struct UiRun {
    Program program = Program::UiShape;
    GLuint texture = 0;
    size_t first = 0, end = 0;  // vertices of the batch
};

class UiBatch {
  public:
    // Empties the batch for a new frame.
    void clear();
    const std::vector<UiVertex>& vertices() const { return vertices_; }
    const std::vector<UiRun>& runs() const { return runs_; }
    // The UI element each vertex of a sorted canvas is drawn for (its place among the
    // elements that draw anything, in hierarchy order): within a run, in that order too.
    const std::vector<uint32_t>& vertex_items() const { return vertex_items_; }
    // The element whose quads follow.
    void set_item(uint32_t item) { item_ = item; }
    // The turn of the element being drawn: the quads that follow are turned by it.
    void set_turn(const Affine& xf) { xf_ = xf; }
    // Canvas units a pixel of the screen spans, for the canvas being gathered.
    void set_unit(float units_per_pixel) { unit_ = units_per_pixel; }
    // Modes: 0 (rounded) rectangle, 1 circle, 3 soft shadow; 4 added: the shape shows
    // `picture`, whose coordinates at r.min and r.max `uv` gives.
    // A picture with square corners is drawn only inside its `hull`, when it has one.
    void quad(const Rect& r, float radius, float mode, Color c, Rect uv = {}, GLuint picture = 0,
              const PictureHull* hull = nullptr);
    // A glyph of the font texture `texture` over `r`, `uv` its coordinates at r.min and r.max.
    void glyph(const Rect& r, Rect uv, Color c, GLuint texture);
    // Sorts the pieces of the canvas begun at `first_vertex` into runs and puts its vertices
    // in that order; true when a cover fills `full`, in which case the runs start after the
    // last such cover, whose colour goes to `cover`.
    bool end_canvas(size_t first_vertex, const Rect& full, Color& cover);

  private:
    // One quad of the UI, as gathered in hierarchy order: what draws it and the canvas area
    // it covers. A cover is an opaque, unturned plain rectangle: when it fills the canvas, a
    // clear of its colour draws it and hides everything drawn before it.
    struct Piece {
        size_t first = 0, count = 6;  // its vertices
        uint32_t item = 0;
        Program program = Program::UiShape;
        GLuint texture = 0;
        float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        bool cover = false;
        Color color;
        // Pieces that only touch (the inside of a shape and its ring) draw no pixel twice.
        bool overlaps(const Piece& o) const {
            return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1;
        }
    };
    // The two triangles of `r`, `uv` its picture coordinates at r.min and r.max; `v` makes
    // a vertex of a canvas point and its picture coordinates.
    template <class Vertex>
    void add_corners(const Rect& r, Rect uv, Vertex v);
    // Records the vertices from `first` on as a piece of the canvas.
    void add_piece(size_t first, Program program, GLuint texture);
    // The part of picture quad `r` (picture coordinates `uv` at its corners) inside `hull`,
    // as triangles; false when cutting would save too little.
    template <class Vertex>
    bool add_hull(const Rect& r, Rect uv, const PictureHull& hull, Vertex v, Program program,
                  GLuint texture);

    std::vector<UiVertex> vertices_;
    std::vector<UiRun> runs_;
    std::vector<Piece> pieces_;    // of the canvas being gathered
    std::vector<UiVertex> order_;  // its vertices again, in the order they are drawn
    std::vector<uint32_t> vertex_items_;
    uint32_t item_ = 0;  // the element being drawn
    Affine xf_;          // the turn of the element being drawn
    float unit_ = 1;     // canvas units a pixel spans
};

}  // namespace platform::gles3
