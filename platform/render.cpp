// Materials, the main camera and low-poly mesh generation.
#include "platform/render.h"

#include <array>
#include <cmath>
#include <utility>

#include "platform/engine.h"

namespace platform {

Camera* Camera::main() {
    for (Camera* c : engine().find_objects_of_type<Camera>())
        if (c->enabled()) return c;
    return nullptr;
}

Material::Material(std::string name, Color main) : name_(std::move(name)) {
    colors_.emplace_back(kMainColor, main);
}

const std::shared_ptr<Material>& Material::default_material() {
    static const std::shared_ptr<Material> m = std::make_shared<Material>("Default");
    return m;
}

Color Material::get_color(std::string_view property) const {
    for (const auto& [name, c] : colors_)
        if (name == property) return c;
    return Color::white();
}

void Material::set_color(std::string_view property, Color c) {
    for (auto& [name, value] : colors_)
        if (name == property) {
            value = c;
            return;
        }
    colors_.emplace_back(std::string(property), c);
}

bool Material::has_color(std::string_view property) const {
    for (const auto& e : colors_)
        if (e.first == property) return true;
    return false;
}

RenderList& RenderList::of(Engine& engine) {
    if (auto* r = engine.system<RenderList>()) return *r;
    return static_cast<RenderList&>(engine.add_system(std::make_unique<RenderList>()));
}

void MeshRenderer::on_enable() {
    RenderList::add(RenderList::of(engine()).meshes, this);
}
void MeshRenderer::on_disable() {
    RenderList::remove(RenderList::of(engine()).meshes, this);
}

Material& MeshRenderer::material() {
    if (!own_) {
        own_ = std::make_shared<Material>(*shared_material);
    }
    return *own_;
}

namespace {

constexpr float kPi = 3.14159265358979f;

struct Builder {
    MeshData m;
    uint32_t vertex(Vector3 p, Vector3 n) {
        m.positions.push_back(p);
        m.normals.push_back(n);
        return static_cast<uint32_t>(m.positions.size() - 1);
    }
    void tri(uint32_t a, uint32_t b, uint32_t c) { m.indices.insert(m.indices.end(), {a, b, c}); }
    void quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
        tri(a, b, c);
        tri(a, c, d);
    }
    // A flat face with its own vertices, so edges stay sharp.
    void face(Vector3 center, Vector3 u, Vector3 v, Vector3 normal) {
        uint32_t a = vertex(center - u - v, normal), b = vertex(center + u - v, normal);
        uint32_t c = vertex(center + u + v, normal), d = vertex(center - u + v, normal);
        quad(a, b, c, d);
    }
    // A ring-shaped cap at height y, facing up or down.
    void cap(float y, float radius, int segments, bool up) {
        Vector3 n{0, up ? 1.0f : -1.0f, 0};
        uint32_t centre = vertex({0, y, 0}, n);
        uint32_t first = static_cast<uint32_t>(m.positions.size());
        for (int i = 0; i < segments; ++i) {
            float a = 2 * kPi * i / segments;
            vertex({radius * std::cos(a), y, radius * std::sin(a)}, n);
        }
        for (int i = 0; i < segments; ++i) {
            uint32_t p = first + i, q = first + (i + 1) % segments;
            up ? tri(centre, q, p) : tri(centre, p, q);
        }
    }
};

MeshData cube() {
    Builder b;
    const float h = 0.5f;
    b.face({h, 0, 0}, {0, 0, -h}, {0, h, 0}, {1, 0, 0});
    b.face({-h, 0, 0}, {0, 0, h}, {0, h, 0}, {-1, 0, 0});
    b.face({0, h, 0}, {h, 0, 0}, {0, 0, -h}, {0, 1, 0});
    b.face({0, -h, 0}, {h, 0, 0}, {0, 0, h}, {0, -1, 0});
    b.face({0, 0, h}, {h, 0, 0}, {0, h, 0}, {0, 0, 1});
    b.face({0, 0, -h}, {-h, 0, 0}, {0, h, 0}, {0, 0, -1});
    return b.m;
}

MeshData sphere(int segments) {
    Builder b;
    int rings = std::max(3, segments / 2);
    for (int r = 0; r <= rings; ++r) {
        float phi = kPi * r / rings;
        for (int s = 0; s <= segments; ++s) {
            float theta = 2 * kPi * s / segments;
            Vector3 n{std::sin(phi) * std::cos(theta), std::cos(phi),
                      std::sin(phi) * std::sin(theta)};
            b.vertex(n * 0.5f, n);
        }
    }
    uint32_t row = segments + 1;
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < segments; ++s) {
            uint32_t a = r * row + s, c = (r + 1) * row + s;
            if (r > 0) b.tri(a, a + 1, c);
            if (r < rings - 1) b.tri(a + 1, c + 1, c);
        }
    return b.m;
}

MeshData cylinder(int segments) {
    Builder b;
    uint32_t first = 0;
    for (int i = 0; i <= segments; ++i) {
        float a = 2 * kPi * i / segments;
        Vector3 n{std::cos(a), 0, std::sin(a)};
        uint32_t lo = b.vertex({n.x * 0.5f, -0.5f, n.z * 0.5f}, n);
        b.vertex({n.x * 0.5f, 0.5f, n.z * 0.5f}, n);
        if (i == 0) first = lo;
    }
    for (int i = 0; i < segments; ++i) {
        uint32_t a = first + 2 * i;
        b.quad(a, a + 1, a + 3, a + 2);
    }
    b.cap(0.5f, 0.5f, segments, true);
    b.cap(-0.5f, 0.5f, segments, false);
    return b.m;
}

MeshData disc(int segments) {
    Builder b;
    b.cap(0, 0.5f, segments, true);
    return b.m;
}

// A box whose vertical edges are rounded (a rounded rectangle extruded along y), with
// bevelled top edges and an open bottom: reads as soft under lighting at a low triangle count.
MeshData rounded_box(int segments) {
    Builder b;
    const float h = 0.5f, r = 0.15f, bevel = 0.06f;
    int per_corner = std::max(2, segments / 4);
    std::vector<Vector3> outline;  // around the xz outline, counter-clockwise from +x
    const Vector2 corners[4] = {
        {h - r, h - r}, {-(h - r), h - r}, {-(h - r), -(h - r)}, {h - r, -(h - r)}};
    for (int c = 0; c < 4; ++c)
        for (int i = 0; i <= per_corner; ++i) {
            float a = kPi / 2 * (c + float(i) / per_corner);
            outline.push_back({corners[c].x + r * std::cos(a), 0, corners[c].y + r * std::sin(a)});
        }
    size_t n = outline.size();
    auto ring = [&](float y, float inset, Vector3 normal_bias) {
        uint32_t start = static_cast<uint32_t>(b.m.positions.size());
        for (size_t i = 0; i < n; ++i) {
            Vector3 o = outline[i];
            Vector3 side = Vector3{o.x, 0, o.z}.normalized();
            Vector3 p{o.x - side.x * inset, y, o.z - side.z * inset};
            b.vertex(p, (side + normal_bias).normalized());
        }
        return start;
    };
    auto stitch = [&](uint32_t lo, uint32_t hi) {
        for (size_t i = 0; i < n; ++i) {
            uint32_t j = static_cast<uint32_t>((i + 1) % n);
            b.quad(lo + static_cast<uint32_t>(i), hi + static_cast<uint32_t>(i), hi + j, lo + j);
        }
    };
    uint32_t bottom = ring(-h, 0, {});
    uint32_t top = ring(h - bevel, 0, {});
    uint32_t lip = ring(h, bevel, {0, 1.5f, 0});
    stitch(bottom, top);
    stitch(top, lip);
    // A flat top, not a fan from the middle: under a software rasteriser slivers meeting in
    // one point cost more than a few wide triangles over the same area. Each rounded corner
    // is a small fan of its own, the rest a rectangle across the middle and a strip down each
    // side. There is no bottom: rounded boxes stand on the ground, and their underside is
    // never seen (it would cost a fifth of the triangles of every wall).
    {
        const Vector3 up{0, 1, 0};
        uint32_t top = static_cast<uint32_t>(b.m.positions.size());
        for (size_t i = 0; i < n; ++i) {
            Vector3 o = outline[i];
            Vector3 side = Vector3{o.x, 0, o.z}.normalized();
            b.vertex({o.x - side.x * bevel, h, o.z - side.z * bevel}, up);
        }
        // Outline points i < j < k, wound as the sides are.
        auto tri = [&](uint32_t i, uint32_t j, uint32_t k) { b.tri(top + k, top + j, top + i); };
        const uint32_t pc = static_cast<uint32_t>(per_corner);
        for (uint32_t c = 0; c < 4; ++c)
            for (uint32_t t = 1; t < pc; ++t)
                tri(c * (pc + 1), c * (pc + 1) + t, c * (pc + 1) + t + 1);
        // Where each corner's arc starts (a) and ends (e).
        auto a = [&](uint32_t c) { return c * (pc + 1); };
        auto e = [&](uint32_t c) { return c * (pc + 1) + pc; };
        tri(e(0), a(1), e(2));
        tri(e(0), e(2), a(3));
        tri(a(1), e(1), a(2));
        tri(a(1), a(2), e(2));
        tri(a(0), e(0), a(3));
        tri(a(0), a(3), e(3));
    }
    return b.m;
}

// Spikes and banded tiles are made at their true height and drawn unscaled in y: normals are
// turned with the model matrix, and a flattening scale would tip them all sideways.

// Thin three-sided spikes in a jittered 4x4 grid, each leaning a little outward, standing
// on a square cover on the bottom face, at most 0.38 tall. A spike's four corners are shared
// by its sides, their normals turned up, so the spikes stand out light against the shaded
// cover seen from above. Fixed pseudo-random numbers keep every build identical.
MeshData spikes() {
    Builder b;
    uint32_t seed = 12345;
    auto rnd = [&seed] {  // 0..1
        seed = seed * 1664525u + 1013904223u;
        return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
    };
    const Vector3 up{0, 1, 0};
    // The cover, lit as if turned from the light so that it sits in the spikes' shade, and
    // hides whatever lies under it.
    b.face({0, -0.5f, 0}, {0.5f, 0, 0}, {0, 0, -0.5f}, Vector3{-0.3f, 1, 0.4f}.normalized());
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            Vector3 root{(i - 1.5f) * 0.24f + (rnd() - 0.5f) * 0.1f, -0.5f,
                         (j - 1.5f) * 0.24f + (rnd() - 0.5f) * 0.1f};
            float width = 0.08f + rnd() * 0.03f;
            float height = 0.22f + rnd() * 0.16f;
            Vector3 lean{root.x * 0.2f + (rnd() - 0.5f) * 0.06f, 0,
                         root.z * 0.2f + (rnd() - 0.5f) * 0.06f};
            Vector3 tip{std::clamp(root.x + lean.x, -0.48f, 0.48f), -0.5f + height,
                        std::clamp(root.z + lean.z, -0.48f, 0.48f)};
            float turn = rnd() * 2 * kPi;
            uint32_t corner[3];
            Vector3 at[3];
            for (int k = 0; k < 3; ++k) {
                float a = turn + 2 * kPi * k / 3;
                Vector3 out{std::cos(a), 0, std::sin(a)};
                at[k] = {std::clamp(root.x + width * out.x, -0.5f, 0.5f), -0.5f,
                         std::clamp(root.z + width * out.z, -0.5f, 0.5f)};
                corner[k] = b.vertex(at[k], (out * 0.8f + up).normalized());
            }
            uint32_t top = b.vertex(tip, (up + lean * 0.5f).normalized());
            for (int k = 0; k < 3; ++k) {
                int l = (k + 1) % 3;
                Vector3 n = Vector3::cross(at[l] - at[k], tip - at[k]);
                Vector3 mid = (at[k] + at[l]) * 0.5f - root;
                if (Vector3::dot(n, mid) > 0)
                    b.tri(corner[k], corner[l], top);
                else
                    b.tri(corner[l], corner[k], top);
            }
        }
    return b.m;
}

// A slab top 0.025 above the bottom face over the whole unit square: two bands across z
// tilted apart in their normals only (the top stays flat). No sides and no bottom: it is
// meant to lie flat between neighbours of the same height.
MeshData banded_tile() {
    Builder b;
    const float h = 0.5f, tilt = 0.3f, top = -h + 0.025f;
    for (int band = 0; band < 2; ++band) {
        float z0 = band == 0 ? -h : 0, z1 = band == 0 ? 0 : h;
        Vector3 n{0, std::cos(tilt), (band == 0 ? 1.0f : -1.0f) * std::sin(tilt)};
        Vector3 centre{0, top, (z0 + z1) * 0.5f};
        b.face(centre, {h, 0, 0}, {0, 0, -(z1 - z0) * 0.5f}, n);
    }
    return b.m;
}

}  // namespace

MeshData build_mesh(MeshKind kind, int segments) {
    segments = std::max(3, segments);
    switch (kind) {
        case MeshKind::Cube:
            return cube();
        case MeshKind::Sphere:
            return sphere(segments);
        case MeshKind::Disc:
            return disc(segments);
        case MeshKind::Cylinder:
            return cylinder(segments);
        case MeshKind::RoundedBox:
            return rounded_box(segments);
        case MeshKind::Spikes:
            return spikes();
        case MeshKind::BandedTile:
            return banded_tile();
    }
    return cube();
}

int drawn_segments(MeshKind kind) {
    return kind == MeshKind::RoundedBox ? 8 : kind == MeshKind::Sphere ? 10 : 16;
}

MeshData build_blocks(const BlockGrid& grid, const std::function<bool(int, int)>& pick,
                      MeshKind kind) {
    const MeshData unit = build_mesh(kind, drawn_segments(kind));
    // The faces of the unit mesh that may be left out, by plane: bit 0 +x, 1 -x, 2 +z, 3 -z,
    // 4 the bottom; a triangle belongs to a plane when all its corners lie in it.
    const size_t triangles = unit.indices.size() / 3;
    std::vector<uint8_t> planes(triangles, 0);
    for (size_t t = 0; t < triangles; ++t) {
        auto on = [&](float Vector3::*coordinate, float at) {
            for (int k = 0; k < 3; ++k)
                if (std::abs(unit.positions[unit.indices[t * 3 + k]].*coordinate - at) > 1e-4f)
                    return false;
            return true;
        };
        planes[t] = uint8_t(on(&Vector3::x, 0.5f) | on(&Vector3::x, -0.5f) << 1 |
                            on(&Vector3::z, 0.5f) << 2 | on(&Vector3::z, -0.5f) << 3 |
                            on(&Vector3::y, -0.5f) << 4);
    }
    // Whether a block's side meets its neighbour's with no seam, and is hidden by it.
    auto covered = [&](BlockGrid::Block b, int c, int r) {
        BlockGrid::Block n = grid.at(c, r);
        return b.width >= 1 && n.width >= 1 && n.height >= b.height;
    };
    // What a block of one shape keeps for each set of hidden sides: its vertices scaled and
    // turned, and its triangles over them. Made on the first block that needs it (a grid's
    // blocks mostly share a shape and a few sets of sides); every block is then a copy.
    struct Kept {
        bool made = false;
        std::vector<Vector3> positions, normals;
        std::vector<uint32_t> indices;
    };
    std::array<Kept, 32> kept;
    Vector3 kept_for{-1, -1, -1};
    auto shape = [&](Vector3 scale, uint8_t hide) -> const Kept& {
        if (!(scale == kept_for)) {
            for (Kept& k : kept)
                k.made = false;
            kept_for = scale;
        }
        Kept& k = kept[hide];
        if (k.made) return k;
        k.made = true;
        k.positions.clear();
        k.normals.clear();
        k.indices.clear();
        std::vector<uint32_t> remap(unit.positions.size(), UINT32_MAX);
        for (size_t t = 0; t < triangles; ++t) {
            if (planes[t] & hide) continue;
            for (int v = 0; v < 3; ++v) {
                uint32_t i = unit.indices[t * 3 + v];
                if (remap[i] == UINT32_MAX) {
                    remap[i] = static_cast<uint32_t>(k.positions.size());
                    Vector3 p = unit.positions[i], n = unit.normals[i];
                    k.positions.push_back({p.x * scale.x, p.y * scale.y, p.z * scale.z});
                    k.normals.push_back(
                        Vector3{n.x * scale.x, n.y * scale.y, n.z * scale.z}.normalized());
                }
                k.indices.push_back(remap[i]);
            }
        }
        return k;
    };
    MeshData out;
    size_t blocks = 0;
    for (int c = 0; c < grid.columns; ++c)
        for (int r = 0; r < grid.rows; ++r)
            blocks += grid.at(c, r).height > 0 && pick(c, r);
    out.positions.reserve(blocks * unit.positions.size());
    out.normals.reserve(blocks * unit.normals.size());
    out.indices.reserve(blocks * unit.indices.size());
    for (int c = 0; c < grid.columns; ++c)
        for (int r = 0; r < grid.rows; ++r) {
            const BlockGrid::Block b = grid.at(c, r);
            if (b.height <= 0 || !pick(c, r)) continue;
            const Vector3 centre = grid.origin + Vector3{float(c), b.height * 0.5f, float(r)};
            const uint8_t hide =
                uint8_t(covered(b, c + 1, r) | covered(b, c - 1, r) << 1 |
                        covered(b, c, r + 1) << 2 | covered(b, c, r - 1) << 3 | 1 << 4);
            const Kept& k = shape({b.width, b.height, b.width}, hide);
            // Written straight into place, with no size check per element; the normals are
            // plain copies.
            const size_t first = out.positions.size(), from = out.indices.size();
            out.positions.resize(first + k.positions.size());
            out.indices.resize(from + k.indices.size());
            out.normals.insert(out.normals.end(), k.normals.begin(), k.normals.end());
            Vector3* placed = out.positions.data() + first;
            for (size_t i = 0, n = k.positions.size(); i < n; ++i)
                placed[i] = k.positions[i] + centre;
            uint32_t* numbered = out.indices.data() + from;
            const auto base = static_cast<uint32_t>(first);
            for (size_t i = 0, n = k.indices.size(); i < n; ++i)
                numbered[i] = k.indices[i] + base;
        }
    return out;
}

}  // namespace platform
