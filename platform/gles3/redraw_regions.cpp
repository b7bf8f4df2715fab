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

// A pass costs about what drawing a 128th of the screen does, whatever else it draws.
int64_t pass_cost(int width, int height) {
    return std::max<int64_t>(1024, int64_t(width) * height / 128);
}

}  // namespace

void plan_under(Under& under, const std::vector<Drawn>& before, const std::vector<Drawn>& now,
                int width, int height, UnderPlan& out) {
    auto same_start = [](const std::vector<Drawn>& a, const std::vector<Drawn>& b) {
        size_t n = 0;
        while (n < a.size() && n < b.size() && a[n].key == b[n].key)
            ++n;
        return n;
    };
    out = {};
    if (!under.valid) under.items.clear(), under.steady = 0;
    size_t split = under.items.size();
    // An element it holds changed, went or moved in the order: it and those after it come
    // out, where they were.
    if (size_t same = same_start(under.items, now); same < split) {
        for (size_t i = same; i < split; ++i)
            out.redraw.push_back(under.items[i].rect);
        merge_regions(out.redraw, 8, pass_cost(width, height));
        split = same;
        under.steady = 0;
    } else if (size_t still = same_start(before, now); still > split) {
        // Those after it that stayed as they were, long enough, join it.
        under.aim = under.steady == 0 ? still : std::min(under.aim, still);
        if (++under.steady >= kSteadyFrames) {
            out.added_from = static_cast<uint32_t>(split);
            for (size_t i = split; i < under.aim; ++i)
                if (!now[i].rect.empty())
                    out.added = out.added.empty() ? now[i].rect : out.added.united(now[i].rect);
            split = under.aim;
            under.steady = 0;
        }
    } else {
        under.steady = 0;
    }
    if (out.added.empty()) out.added_from = static_cast<uint32_t>(split);
    out.split = static_cast<uint32_t>(split);
    under.items.assign(now.begin(), now.begin() + static_cast<std::ptrdiff_t>(split));
    under.valid = true;
}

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
    const int64_t screen = int64_t(width) * height, pass = pass_cost(width, height);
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
