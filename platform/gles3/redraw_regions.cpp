// Screen rectangles of what is drawn, and the comparison of one frame with the last.
#include "platform/gles3/redraw_regions.h"

#include <climits>
#include <unordered_map>

namespace platform::gles3 {

PixelRect screen_rect(const Matrix4& view_proj, const float model[16], int width, int height,
                      float& depth) {
    Matrix4 m;
    std::copy(model, model + 16, m.m);
    Matrix4 c = view_proj * m;
    depth = c.m[15];
    Bounds b;
    bool left = true, right = true, below = true, above = true;
    for (int i = 0; i < 8; ++i) {
        float sx = i & 1 ? 0.5f : -0.5f, sy = i & 2 ? 0.5f : -0.5f, sz = i & 4 ? 0.5f : -0.5f;
        float x = c.m[0] * sx + c.m[4] * sy + c.m[8] * sz + c.m[12];
        float y = c.m[1] * sx + c.m[5] * sy + c.m[9] * sz + c.m[13];
        float w = c.m[3] * sx + c.m[7] * sy + c.m[11] * sz + c.m[15];
        if (w <= 1e-4f) return {0, 0, width, height};
        left = left && x < -w, right = right && x > w;
        below = below && y < -w, above = above && y > w;
        b.add((x / w * 0.5f + 0.5f) * width, (y / w * 0.5f + 0.5f) * height);
    }
    if (left || right || below || above) return {};
    return b.pixels(width, height);
}

bool add_point(Bounds& b, const Matrix4& view_proj, Vector3 p, int width, int height) {
    Vector4 c = view_proj * Vector4{p.x, p.y, p.z, 1};
    if (c.w <= 1e-4f) return false;
    b.add((c.x / c.w * 0.5f + 0.5f) * width, (c.y / c.w * 0.5f + 0.5f) * height);
    return true;
}

namespace {

// Joins rectangles where one pass over their union costs about what two passes would (a
// pass costs `pass_cost` pixels' worth besides its own), then the closest pairs until at most
// `most` are left.
void merge_regions(std::vector<PixelRect>& rs, size_t most, int64_t pass_cost) {
    std::erase_if(rs, [](const PixelRect& r) { return r.empty(); });
    for (bool merged = true; merged;) {
        merged = false;
        for (size_t i = 0; i < rs.size() && !merged; ++i)
            for (size_t j = i + 1; j < rs.size(); ++j) {
                PixelRect u = rs[i].united(rs[j]);
                if (u.area() <= rs[i].area() + rs[j].area() + pass_cost) {
                    rs[i] = u;
                    rs.erase(rs.begin() + static_cast<std::ptrdiff_t>(j));
                    merged = true;
                    break;
                }
            }
    }
    while (rs.size() > most) {
        size_t bi = 0, bj = 1;
        int64_t best = INT64_MAX;
        for (size_t i = 0; i < rs.size(); ++i)
            for (size_t j = i + 1; j < rs.size(); ++j) {
                int64_t growth = rs[i].united(rs[j]).area() - rs[i].area() - rs[j].area();
                if (growth < best) best = growth, bi = i, bj = j;
            }
        rs[bi] = rs[bi].united(rs[bj]);
        rs.erase(rs.begin() + static_cast<std::ptrdiff_t>(bj));
    }
}

// Adds to `out` the rectangles of what was drawn before or is drawn now but not both, for
// lists in drawing order; when what both draw comes in another order, everything of both.
void order_sensitive_changes(const std::vector<Drawn>& before, const std::vector<Drawn>& now,
                             std::vector<PixelRect>& out) {
    std::unordered_map<uint64_t, int> count;
    for (const Drawn& d : now)
        ++count[d.key];
    std::vector<uint64_t> kept_before, kept_now;
    for (const Drawn& d : before) {
        auto it = count.find(d.key);
        if (it != count.end() && it->second > 0) {
            --it->second;
            kept_before.push_back(d.key);
        } else {
            out.push_back(d.rect);
        }
    }
    count.clear();
    for (uint64_t k : kept_before)
        ++count[k];
    for (const Drawn& d : now) {
        auto it = count.find(d.key);
        if (it != count.end() && it->second > 0) {
            --it->second;
            kept_now.push_back(d.key);
        } else {
            out.push_back(d.rect);
        }
    }
    if (kept_before == kept_now) return;
    for (const Drawn& d : before)
        out.push_back(d.rect);
    for (const Drawn& d : now)
        out.push_back(d.rect);
}

// The same for lists sorted by key, where order does not change what is drawn.
void changes(const std::vector<Drawn>& before, const std::vector<Drawn>& now,
             std::vector<PixelRect>& out) {
    size_t i = 0, j = 0;
    while (i < before.size() || j < now.size()) {
        if (j == now.size() || (i < before.size() && before[i].key < now[j].key)) {
            out.push_back(before[i++].rect);
        } else if (i == before.size() || now[j].key < before[i].key) {
            out.push_back(now[j++].rect);
        } else {
            ++i, ++j;
        }
    }
}

}  // namespace

void changed_regions(Shown& shown, Shown now, int width, int height, Damage& out) {
    out = {};
    out.world_whole = out.whole = !shown.valid || shown.view != now.view;
    std::sort(now.scene.begin(), now.scene.end(),
              [](const Drawn& a, const Drawn& b) { return a.key < b.key; });
    std::vector<PixelRect> ui;
    if (!out.whole) {
        changes(shown.scene, now.scene, out.world);
        // Trails and particles move every frame they live: where they were and where they are.
        out.world.insert(out.world.end(), shown.effects.begin(), shown.effects.end());
        out.world.insert(out.world.end(), now.effects.begin(), now.effects.end());
        order_sensitive_changes(shown.ui, now.ui, ui);
    }
    now.valid = shown.valid;
    shown = std::move(now);
    if (out.whole) return;
    // A pass costs about what drawing a 128th of the screen does, whatever else it draws.
    const int64_t screen = int64_t(width) * height, pass = std::max<int64_t>(1024, screen / 128);
    auto area = [](const std::vector<PixelRect>& rs) {
        int64_t a = 0;
        for (const PixelRect& r : rs)
            a += r.area();
        return a;
    };
    // What changed in the world is composed again with the UI over it, where that changed too.
    out.screen = out.world;
    out.screen.insert(out.screen.end(), ui.begin(), ui.end());
    merge_regions(out.world, 8, pass);
    merge_regions(out.screen, 8, pass);
    // Past about half the screen, drawing the world in parts costs more than drawing it all
    // (every part costs the vertices of all it reaches). Composing costs by the pixel: in
    // parts up to nearly all of it.
    out.world_whole = area(out.world) * 2 > screen;
    out.whole = area(out.screen) * 10 > screen * 9;
    if (out.world_whole) out.world.clear();
    if (out.whole) out.screen.clear();
}

}  // namespace platform::gles3
