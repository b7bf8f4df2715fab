// Gathering the UI's quads and sorting each canvas into runs.
#include "platform/gles3/ui_batch.h"

#include <algorithm>

namespace platform::gles3 {

void UiBatch::clear() {
    vertices_.clear();
    runs_.clear();
    pieces_.clear();
    vertex_items_.clear();
}

void UiBatch::add_piece(size_t first, Program program, GLuint texture) {
    Piece p;
    p.first = first;
    p.count = vertices_.size() - first;
    p.item = item_;
    p.program = program;
    p.texture = texture;
    p.x0 = p.y0 = 1e30f, p.x1 = p.y1 = -1e30f;
    for (size_t i = p.first; i < vertices_.size(); ++i) {
        p.x0 = std::min(p.x0, vertices_[i].x), p.y0 = std::min(p.y0, vertices_[i].y);
        p.x1 = std::max(p.x1, vertices_[i].x), p.y1 = std::max(p.y1, vertices_[i].y);
    }
    pieces_.push_back(p);
}

bool UiBatch::end_canvas(size_t first_vertex, const Rect& full, Color& cover) {
    // The last cover that fills the canvas hides every piece before it.
    size_t start = 0;
    bool covered = false;
    for (size_t i = pieces_.size(); i-- > 0;) {
        const Piece& p = pieces_[i];
        if (p.cover && p.x0 <= full.min.x && p.y0 <= full.min.y && p.x1 >= full.max.x &&
            p.y1 >= full.max.y) {
            start = i + 1;
            covered = true;
            cover = p.color;
            break;
        }
    }
    // A piece joins the latest run of its kind that comes no earlier than the last run
    // holding a piece it overlaps: it is then still drawn after everything under it.
    struct Batch {
        Program program;
        GLuint texture;
        Piece bounds;
        std::vector<size_t> pieces;
    };
    std::vector<Batch> batches;
    for (size_t i = start; i < pieces_.size(); ++i) {
        const Piece& p = pieces_[i];
        size_t floor = 0;
        for (size_t b = batches.size(); b-- > 0 && floor == 0;) {
            if (!batches[b].bounds.overlaps(p)) continue;
            for (size_t k : batches[b].pieces)
                if (pieces_[k].overlaps(p)) {
                    floor = b + 1;
                    break;
                }
        }
        // `floor` is one past the last run it overlaps (0: none).
        size_t into = batches.size();
        for (size_t b = batches.size(); b-- > 0 && b + 1 >= floor;) {
            const Batch& t = batches[b];
            if (t.program == p.program && (!is_picture(p.program) || t.texture == p.texture)) {
                into = b;
                break;
            }
            if (b + 1 == floor) break;
        }
        if (into == batches.size()) batches.push_back({p.program, p.texture, p, {}});
        Batch& t = batches[into];
        t.bounds.x0 = std::min(t.bounds.x0, p.x0), t.bounds.y0 = std::min(t.bounds.y0, p.y0);
        t.bounds.x1 = std::max(t.bounds.x1, p.x1), t.bounds.y1 = std::max(t.bounds.y1, p.y1);
        t.pieces.push_back(i);
    }
    order_.clear();
    vertex_items_.resize(first_vertex);
    for (const Batch& b : batches) {
        runs_.push_back({b.program, b.texture, first_vertex + order_.size(), 0});
        for (size_t k : b.pieces) {
            order_.insert(order_.end(),
                          vertices_.begin() + static_cast<std::ptrdiff_t>(pieces_[k].first),
                          vertices_.begin() +
                              static_cast<std::ptrdiff_t>(pieces_[k].first + pieces_[k].count));
            vertex_items_.insert(vertex_items_.end(), pieces_[k].count, pieces_[k].item);
        }
        runs_.back().end = first_vertex + order_.size();
    }
    vertices_.resize(first_vertex);
    vertices_.insert(vertices_.end(), order_.begin(), order_.end());
    pieces_.clear();
    return covered;
}

template <class Vertex>
void UiBatch::add_corners(const Rect& r, Rect uv, Vertex v) {
    UiVertex a = v(r.min.x, r.min.y, uv.min.x, uv.min.y),
             b = v(r.max.x, r.min.y, uv.max.x, uv.min.y),
             cc = v(r.max.x, r.max.y, uv.max.x, uv.max.y),
             d = v(r.min.x, r.max.y, uv.min.x, uv.max.y);
    vertices_.insert(vertices_.end(), {a, b, cc, a, cc, d});
}

void UiBatch::quad(const Rect& r, float radius, float mode, Color c, Rect uv, GLuint picture,
                   const PictureHull* hull) {
    Vector2 ctr = r.center(), h = r.size() * 0.5f;
    float rad = std::min(radius, std::min(h.x, h.y));
    auto v = [&](float x, float y, float u, float vv) {
        Vector2 p = xf_({x, y});
        return UiVertex{p.x,  p.y, x - ctr.x, y - ctr.y, h.x, h.y, rad,
                        mode, u,   vv,        c.r,       c.g, c.b, c.a};
    };
    const bool pictured = mode > 3.5;
    const Program shaped = pictured ? Program::UiPicture : Program::UiShape;
    const Program flat = pictured ? Program::UiFlatPicture : Program::UiFlat;
    bool turned = xf_.a != 1 || xf_.b != 0 || xf_.c != 0 || xf_.d != 1;
    if (mode == 0 && rad <= 0 && c.a >= 1 && !turned) {  // a cover, drawn by a clear
        add_corners(r, uv, v);
        add_piece(vertices_.size() - 6, shaped, picture);
        pieces_.back().cover = true;
        pieces_.back().color = c;
        return;
    }
    // Where the shape covers every pixel whole it is drawn flat; only its edge is cut to the
    // shape: the rounded corners, and thin strips along the straight sides. The edge is
    // smoothed over a pixel (a soft shadow over 14 canvas units), so the flat parts keep
    // that much and a little more from it.
    const float shape = pictured ? mode - 4 : mode;
    const float edge = shape > 2.5f ? 7.5f : 1.5f * unit_;
    const bool circle = shape > 0.5f && shape < 1.5f;
    Rect inside;
    if (circle) {  // the square inside it
        float half = (std::min(h.x, h.y) - edge) * 0.7071f;
        inside = {ctr - Vector2{half, half}, ctr + Vector2{half, half}};
    } else {
        float in = rad + edge;
        inside = {r.min + Vector2{in, in}, r.max - Vector2{in, in}};
    }
    auto part = [&](const Rect& p, Program program) {
        auto at = [&](Vector2 q) {
            Vector2 t{(q.x - r.min.x) / (r.max.x - r.min.x), (q.y - r.min.y) / (r.max.y - r.min.y)};
            return Vector2{uv.min.x + (uv.max.x - uv.min.x) * t.x,
                           uv.min.y + (uv.max.y - uv.min.y) * t.y};
        };
        add_corners(p, {at(p.min), at(p.max)}, v);
        add_piece(vertices_.size() - 6, program, picture);
    };
    // A picture with square corners covers its quad whole: nothing to cut to a shape, but
    // what it does not show need not be drawn.
    if (mode == 4 && rad <= 0) {
        if (!hull || !add_hull(r, uv, *hull, v, flat, picture)) part(r, flat);
        return;
    }
    // Too small an inside saves less than its pieces cost.
    if (inside.max.x - inside.min.x < 8 * unit_ || inside.max.y - inside.min.y < 8 * unit_) {
        part(r, shaped);
        return;
    }
    if (circle) {
        part(inside, flat);
        part({{r.min.x, inside.max.y}, r.max}, shaped);                         // above
        part({r.min, {r.max.x, inside.min.y}}, shaped);                         // below
        part({{r.min.x, inside.min.y}, {inside.min.x, inside.max.y}}, shaped);  // left
        part({{inside.max.x, inside.min.y}, {r.max.x, inside.max.y}}, shaped);  // right
        return;
    }
    // Columns and rows at the thin edges and at the corners' insides: the corners and the
    // strips along the sides are cut to the shape, the rest is flat.
    const float xs[] = {r.min.x,      r.min.x + edge, inside.min.x,
                        inside.max.x, r.max.x - edge, r.max.x};
    const float ys[] = {r.min.y,      r.min.y + edge, inside.min.y,
                        inside.max.y, r.max.y - edge, r.max.y};
    auto cell = [&](int x0, int x1, int y0, int y1, Program program) {
        part({{xs[x0], ys[y0]}, {xs[x1], ys[y1]}}, program);
    };
    cell(1, 4, 2, 3, flat);    // across the middle
    cell(2, 3, 1, 2, flat);    // below it, between the corners
    cell(2, 3, 3, 4, flat);    // above it
    cell(0, 2, 0, 2, shaped);  // the corners
    cell(3, 5, 0, 2, shaped);
    cell(0, 2, 3, 5, shaped);
    cell(3, 5, 3, 5, shaped);
    cell(0, 1, 2, 3, shaped);  // the sides
    cell(4, 5, 2, 3, shaped);
    cell(2, 3, 0, 1, shaped);
    cell(2, 3, 4, 5, shaped);
}

void UiBatch::glyph(const Rect& r, Rect uv, Color c, GLuint texture) {
    auto v = [&](float px, float py, float u, float vv) {
        Vector2 p = xf_({px, py});
        // A picture rectangle far larger than the glyph: all of the quad is inside it.
        return UiVertex{p.x, p.y, 0, 0, 1e4f, 1e4f, 0, 4, u, vv, c.r, c.g, c.b, c.a};
    };
    add_corners(r, uv, v);
    add_piece(vertices_.size() - 6, Program::UiFlatPicture, texture);
}

namespace {

// A convex polygon of picture coordinates.
using Polygon = std::vector<Vector2>;

// What of `in` lies where a * u + b * v <= c.
Polygon clip(const Polygon& in, float a, float b, float c) {
    Polygon out;
    for (size_t i = 0; i < in.size(); ++i) {
        Vector2 p = in[i], q = in[(i + 1) % in.size()];
        float dp = a * p.x + b * p.y - c, dq = a * q.x + b * q.y - c;
        if (dp <= 0) out.push_back(p);
        if ((dp < 0 && dq > 0) || (dp > 0 && dq < 0)) out.push_back(p + (q - p) * (dp / (dp - dq)));
    }
    return out;
}

// Puts `corner` into the edge of `p` along its row that it lies inside of.
void add_corner(Polygon& p, Vector2 corner) {
    for (size_t i = 0; i < p.size(); ++i) {
        Vector2 a = p[i], b = p[(i + 1) % p.size()];
        if (a.y == corner.y && b.y == corner.y && std::min(a.x, b.x) < corner.x &&
            corner.x < std::max(a.x, b.x)) {
            p.insert(p.begin() + static_cast<std::ptrdiff_t>(i + 1), corner);
            return;
        }
    }
}

float area(const Polygon& p) {
    float a = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        Vector2 s = p[i], t = p[(i + 1) % p.size()];
        a += s.x * t.y - t.x * s.y;
    }
    return std::abs(a) * 0.5f;
}

}  // namespace

template <class Vertex>
bool UiBatch::add_hull(const Rect& r, Rect uv, const PictureHull& hull, Vertex v, Program program,
                       GLuint texture) {
    const Vector2 size = r.size(), span = uv.max - uv.min;
    if (size.x <= 0 || size.y <= 0 || span.x == 0 || span.y == 0) return false;
    // Filtering spreads a picture's pixel over a screen pixel and, shrunk, over as many of
    // its own as a screen pixel spans: the hull grows by that much, the hole shrinks.
    const float su = std::max(1.0f, std::abs(span.x) * hull.width * unit_ / size.x) * 1.5f /
                     hull.width,
                sv = std::max(1.0f, std::abs(span.y) * hull.height * unit_ / size.y) * 1.5f /
                     hull.height;
    const float s = std::max(su, sv);
    // In the picture's coordinates: the quad, cut to the octagon.
    Polygon octagon{uv.min, {uv.max.x, uv.min.y}, uv.max, {uv.min.x, uv.max.y}};
    octagon = clip(octagon, -1, 0, -(hull.u0 - su));
    octagon = clip(octagon, 1, 0, hull.u1 + su);
    octagon = clip(octagon, 0, -1, -(hull.v0 - sv));
    octagon = clip(octagon, 0, 1, hull.v1 + sv);
    octagon = clip(octagon, -1, -1, -(hull.sum0 - 2 * s));
    octagon = clip(octagon, 1, 1, hull.sum1 + 2 * s);
    octagon = clip(octagon, -1, 1, -(hull.diff0 - 2 * s));
    octagon = clip(octagon, 1, -1, hull.diff1 + 2 * s);
    const float h = hull.hole - s;
    std::vector<Polygon> parts;
    if (h > 0.05f) {  // around the hole: above, below, left and right of it
        const float lo = 0.5f - h, hi = 0.5f + h;
        parts.push_back(clip(octagon, 0, 1, lo));
        parts.push_back(clip(octagon, 0, -1, -hi));
        Polygon middle = clip(clip(octagon, 0, -1, -lo), 0, 1, hi);
        parts.push_back(clip(middle, 1, 0, lo));
        parts.push_back(clip(middle, -1, 0, -hi));
        // Parts that meet share the corners of what they share, exactly: drawn turned, an
        // edge with a corner of the part beside it in its middle could draw a pixel twice.
        for (Polygon& p : parts)
            for (Vector2& q : p)
                for (float line : {lo, hi}) {
                    if (std::abs(q.x - line) < 1e-5f) q.x = line;
                    if (std::abs(q.y - line) < 1e-5f) q.y = line;
                }
        add_corner(parts[0], {lo, lo});
        add_corner(parts[0], {hi, lo});
        add_corner(parts[1], {lo, hi});
        add_corner(parts[1], {hi, hi});
    } else {
        parts.push_back(octagon);
    }
    float kept = 0;
    for (const Polygon& p : parts)
        kept += p.size() >= 3 ? area(p) : 0;
    // A tenth saved at the least, or the quad as it is.
    if (kept > 0.9f * std::abs(span.x * span.y)) return false;
    // Back from the picture's coordinates to the canvas.
    auto vertex = [&](Vector2 q) {
        Vector2 t{(q.x - uv.min.x) / span.x, (q.y - uv.min.y) / span.y};
        return v(r.min.x + size.x * t.x, r.min.y + size.y * t.y, q.x, q.y);
    };
    // Each part a fan around its middle: every piece of its outline is a triangle's edge.
    for (const Polygon& p : parts) {
        if (p.size() < 3 || area(p) <= 0) continue;
        Vector2 middle{0, 0};
        for (Vector2 q : p)
            middle = middle + q * (1.0f / static_cast<float>(p.size()));
        const size_t first = vertices_.size();
        const UiVertex m = vertex(middle);
        for (size_t i = 0; i < p.size(); ++i)
            vertices_.insert(vertices_.end(), {m, vertex(p[i]), vertex(p[(i + 1) % p.size()])});
        add_piece(first, program, texture);
    }
    return true;
}

}  // namespace platform::gles3
