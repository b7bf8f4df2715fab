// Gathering the UI's quads and sorting each canvas into runs.
#include "platform/gles3/ui_batch.h"

#include <algorithm>

namespace platform::gles3 {

void UiBatch::clear() {
    vertices_.clear();
    runs_.clear();
    pieces_.clear();
}

void UiBatch::add_piece(Program program, GLuint texture) {
    Piece p;
    p.first = vertices_.size() - 6;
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
    for (const Batch& b : batches) {
        runs_.push_back({b.program, b.texture, first_vertex + order_.size(), 0});
        for (size_t k : b.pieces)
            order_.insert(order_.end(),
                          vertices_.begin() + static_cast<std::ptrdiff_t>(pieces_[k].first),
                          vertices_.begin() + static_cast<std::ptrdiff_t>(pieces_[k].first + 6));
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

void UiBatch::quad(const Rect& r, float radius, float mode, Color c, Rect uv, GLuint picture) {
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
        add_piece(shaped, picture);
        pieces_.back().cover = true;
        pieces_.back().color = c;
        return;
    }
    // The inside, where the shape covers every pixel whole, is drawn flat; only the ring
    // around it is cut to the shape. The edge is smoothed over a pixel (a soft shadow over
    // 14 canvas units), so the inside keeps that much and a little more from it.
    const float shape = pictured ? mode - 4 : mode;
    const float edge = shape > 2.5f ? 7.5f : 1.5f * unit_;
    Rect inside;
    if (shape > 0.5f && shape < 1.5f) {  // a circle: the square inside it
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
        add_piece(program, picture);
    };
    // A picture with square corners covers its quad whole: nothing to cut.
    if (mode == 4 && rad <= 0) {
        part(r, flat);
        return;
    }
    // Too small an inside saves less than its pieces cost.
    if (inside.max.x - inside.min.x < 8 * unit_ || inside.max.y - inside.min.y < 8 * unit_) {
        part(r, shaped);
        return;
    }
    part(inside, flat);
    part({{r.min.x, inside.max.y}, r.max}, shaped);                         // above
    part({r.min, {r.max.x, inside.min.y}}, shaped);                         // below
    part({{r.min.x, inside.min.y}, {inside.min.x, inside.max.y}}, shaped);  // left
    part({{inside.max.x, inside.min.y}, {r.max.x, inside.max.y}}, shaped);  // right
}

void UiBatch::glyph(const Rect& r, Rect uv, Color c, GLuint texture) {
    auto v = [&](float px, float py, float u, float vv) {
        Vector2 p = xf_({px, py});
        // A picture rectangle far larger than the glyph: all of the quad is inside it.
        return UiVertex{p.x, p.y, 0, 0, 1e4f, 1e4f, 0, 4, u, vv, c.r, c.g, c.b, c.a};
    };
    add_corners(r, uv, v);
    add_piece(Program::UiFlatPicture, texture);
}

}  // namespace platform::gles3
