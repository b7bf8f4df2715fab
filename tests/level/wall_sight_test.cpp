// The walls leave out only what the game's camera never sees: through the real play scene,
// the camera is followed from the menu through the swing into shipped levels, and the walls on
// show (the menu's grid of full walls, then each level's) are held against the same walls built
// for an eye anywhere. Every triangle drawn lies on those walls, lit alike, and every point of
// them left out is hidden from each place the camera took, and from every place between (the
// swing moves it along x), behind a wall face turned towards it.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <vector>

#include "level/wall_dressing.h"
#include "tests/support/game_fixture.h"

using platform::MeshData;
using platform::Vector3;

namespace {

struct Triangle {
    Vector3 p[3], n[3];  // corners and their normals
    Vector3 face;        // the side it is drawn from (its winding)
};

// Triangles by the grid cell their middle lies in (cell (c, r) spans x c-1..c, z r-1..r).
class Walls {
  public:
    void add(const MeshData& m) {
        for (size_t t = 0; t + 2 < m.indices.size(); t += 3) {
            Triangle tri;
            for (int k = 0; k < 3; ++k) {
                tri.p[k] = m.positions[m.indices[t + k]];
                tri.n[k] = m.normals[m.indices[t + k]];
            }
            tri.face = Vector3::cross(tri.p[1] - tri.p[0], tri.p[2] - tri.p[0]);
            if (tri.face.sqr_magnitude() < 1e-14f) continue;
            // In every cell it reaches into: the seams' strips run along whole lines.
            const float x0 = std::min({tri.p[0].x, tri.p[1].x, tri.p[2].x});
            const float x1 = std::max({tri.p[0].x, tri.p[1].x, tri.p[2].x});
            const float z0 = std::min({tri.p[0].z, tri.p[1].z, tri.p[2].z});
            const float z1 = std::max({tri.p[0].z, tri.p[1].z, tri.p[2].z});
            for (int c = cell(x0); c <= cell(x1); ++c)
                for (int r = cell(z0); r <= cell(z1); ++r)
                    cells_[key(c, r)].push_back(tri);
            all_.push_back(tri);
        }
    }
    const std::vector<Triangle>& all() const { return all_; }
    // Whether `p` lies on a triangle, lit there as with `normal` (when given).
    bool under(Vector3 p, const Vector3* normal = nullptr) const {
        for (int dc = -1; dc <= 1; ++dc)
            for (int dr = -1; dr <= 1; ++dr) {
                auto it = cells_.find(key(cell(p.x) + dc, cell(p.z) + dr));
                if (it == cells_.end()) continue;
                for (const Triangle& t : it->second) {
                    std::array<float, 3> w;
                    if (!on(t, p, w)) continue;
                    if (!normal) return true;
                    Vector3 n = (t.n[0] * w[0] + t.n[1] * w[1] + t.n[2] * w[2]).normalized();
                    if (Vector3::dot(n, *normal) > 1 - 1e-4f) return true;
                }
            }
        return false;
    }
    // Whether a triangle turned towards `eye` lies between `from` and `eye`, below `top`.
    bool hides(Vector3 from, Vector3 eye, float top) const {
        const Vector3 d = eye - from;
        if (d.y <= 0) return false;
        const float reach = std::min(1.0f, (top - from.y) / d.y);
        const Vector3 to = from + d * reach;
        for (int c = cell(std::min(from.x, to.x)) - 1; c <= cell(std::max(from.x, to.x)) + 1; ++c)
            for (int r = cell(std::min(from.z, to.z)) - 1; r <= cell(std::max(from.z, to.z)) + 1;
                 ++r) {
                auto it = cells_.find(key(c, r));
                if (it == cells_.end()) continue;
                for (const Triangle& t : it->second)
                    if (Vector3::dot(t.face, d) < 0 && crosses(t, from, d)) return true;
            }
        return false;
    }

  private:
    static int cell(float x) { return static_cast<int>(std::floor(x)) + 1; }
    static long key(int c, int r) { return c * 1000L + r; }
    static bool on(const Triangle& t, Vector3 p, std::array<float, 3>& w) {
        const Vector3 n = t.face.normalized();
        if (std::abs(Vector3::dot(p - t.p[0], n)) > 1e-4f) return false;
        const float area = Vector3::dot(t.face, n);
        for (int k = 0; k < 3; ++k) {
            const Vector3 a = t.p[(k + 1) % 3], b = t.p[(k + 2) % 3];
            w[k] = Vector3::dot(Vector3::cross(b - a, p - a), n) / area;
            if (w[k] < -1e-4f) return false;
        }
        return true;
    }
    // Whether the segment from `o` along `d` (0 < t <= 1) passes through `t`.
    static bool crosses(const Triangle& t, Vector3 o, Vector3 d) {
        const Vector3 e1 = t.p[1] - t.p[0], e2 = t.p[2] - t.p[0];
        const Vector3 q = Vector3::cross(d, e2);
        const float det = Vector3::dot(e1, q);
        if (std::abs(det) < 1e-12f) return false;
        const Vector3 s = o - t.p[0];
        const float u = Vector3::dot(s, q) / det;
        if (u < 0 || u > 1) return false;
        const Vector3 r = Vector3::cross(s, e1);
        const float v = Vector3::dot(d, r) / det;
        if (v < 0 || u + v > 1) return false;
        const float at = Vector3::dot(e2, r) / det;
        return at > 1e-5f && at <= 1;
    }
    std::map<long, std::vector<Triangle>> cells_;
    std::vector<Triangle> all_;
};

}  // namespace

class WallSight : public test::GameFixture {
  protected:
    // Where the camera is, in the walls' space (the level controller's, which stands
    // unturned and unscaled).
    Vector3 eye() {
        platform::GameObject* cam = active("Main Camera");
        EXPECT_TRUE(cam);
        return cam ? cam->transform().position() - lp().game_object().transform().position()
                   : Vector3{};
    }
    struct Shown {
        Walls drawn, anywhere;  // the walls on show as drawn, and as built for an eye anywhere
        Walls seams;            // the ground drawn in the seams
        // What covers the ground in each cell (column * rows + row): the outline a wall
        // stands on (around its middle), or a tile over all of it.
        std::vector<std::vector<platform::Vector2>> outline;
        std::vector<bool> tile;
        int columns = 0, rows = 0;
    };
    void walls(Shown& out) {
        level::LevelPaths& l = lp();
        const int cols = static_cast<int>(l.Matrix.size());
        const int rows = static_cast<int>(l.Matrix[0].size());
        level::WallCells cells;
        cells.columns = cols, cells.rows = rows;
        cells.wall.assign(static_cast<size_t>(cols) * rows, false);
        cells.grass.assign(cells.wall.size(), false);
        for (int c = 0; c < cols; ++c)
            for (int r = 0; r < rows; ++r)
                cells.wall[c * rows + r] = l.Matrix[c][r]->active_self();
        for (platform::GameObject* g : grass_cells()) {
            Vector3 p = g->transform().position();
            cells.grass[std::lround(p.x) * rows + std::lround(p.z)] = true;
        }
        const Vector3 base =
            l.Matrix[0][0]->transform().position() - l.game_object().transform().position();
        std::vector<int> look =
            level::looks_by_distance(cells, static_cast<int>(l.wallLooks.size()));
        if (grass_cells().empty())  // the menu's grid, before any level: all in the first look
            std::replace_if(
                look.begin(), look.end(), [](int k) { return k > 0; }, 0);
        level::WallMeshes any = level::wall_meshes(look, cols, rows, l.wallLooks, base, false, 0);
        for (size_t k = 0; k < l.wallLooks.size(); ++k) {
            platform::GameObject* o = active("WallLook" + std::to_string(k));
            ASSERT_TRUE(o);
            auto* m = o->get_component<platform::MeshRenderer>();
            ASSERT_TRUE(m && m->custom_mesh);
            out.drawn.add(*m->custom_mesh);
            out.anywhere.add(any.looks[k]);
        }
        // A wall's corners on the ground, in order around its middle: those of its unit mesh.
        out.outline.assign(cells.wall.size(), {});
        for (size_t cell = 0; cell < look.size(); ++cell) {
            if (look[cell] < 0) continue;
            const level::WallLook& wl = l.wallLooks[look[cell]];
            std::vector<platform::Vector2> ps;
            for (Vector3 p :
                 platform::build_mesh(wl.mesh, platform::drawn_segments(wl.mesh)).positions)
                if (p.y < -0.5f + 1e-4f) ps.push_back({p.x, p.z});
            std::sort(ps.begin(), ps.end(), [](platform::Vector2 a, platform::Vector2 b) {
                return std::atan2(a.y, a.x) < std::atan2(b.y, b.x);
            });
            ps.erase(std::unique(ps.begin(), ps.end(),
                                 [](platform::Vector2 a, platform::Vector2 b) {
                                     return std::abs(a.x - b.x) + std::abs(a.y - b.y) < 1e-6f;
                                 }),
                     ps.end());
            const float x = base.x + wl.position.x + static_cast<float>(cell / rows);
            const float z = base.z + wl.position.z + static_cast<float>(cell % rows);
            for (platform::Vector2 p : ps)
                out.outline[cell].push_back({x + p.x * wl.scale.x, z + p.y * wl.scale.z});
        }
        out.tile = cells.grass;
        out.columns = cols, out.rows = rows;
        platform::GameObject* seams = active("WallSeams");
        ASSERT_TRUE(seams);
        auto* m = seams->get_component<platform::MeshRenderer>();
        ASSERT_TRUE(m && m->custom_mesh && m->enabled());
        out.seams.add(*m->custom_mesh);
    }
    // Where the ground within the board is open (no wall stands over it, no tile lies on it),
    // the seams cover it; returns how many open points were looked at.
    static int covered(const Shown& w) {
        auto inside = [](const std::vector<platform::Vector2>& o, float x, float z) {
            if (o.size() < 3) return false;
            for (size_t i = 0; i < o.size(); ++i) {
                platform::Vector2 a = o[i], b = o[(i + 1) % o.size()];
                if ((b.x - a.x) * (z - a.y) - (b.y - a.y) * (x - a.x) < -1e-6f) return false;
            }
            return true;
        };
        int open = 0, bare = 0;
        constexpr float kStep = 0.01f;
        for (float x = -1 + kStep / 2; x < w.columns - 1; x += kStep)
            for (float z = -1 + kStep / 2; z < w.rows - 1; z += kStep) {
                const int c = static_cast<int>(std::floor(x + 1)),
                          r = static_cast<int>(std::floor(z + 1));
                const size_t cell = static_cast<size_t>(c) * w.rows + r;
                if (w.tile[cell] || inside(w.outline[cell], x, z)) continue;
                ++open;
                if (w.seams.under({x, 0, z})) continue;
                if (++bare <= 5) ADD_FAILURE() << "the ground is bare at " << x << ", " << z;
            }
        EXPECT_EQ(bare, 0);
        return open;
    }
    // Checks walls against `eyes`; returns how many of the points looked at are left out.
    static int check(const Shown& w, const std::vector<Vector3>& eyes) {
        for (const Triangle& t : w.drawn.all())
            for (int k = 0; k < 3; ++k) {
                const Vector3 p = t.p[k] * 0.98f + (t.p[(k + 1) % 3] + t.p[(k + 2) % 3]) * 0.01f;
                const Vector3 n =
                    (t.n[k] * 0.98f + (t.n[(k + 1) % 3] + t.n[(k + 2) % 3]) * 0.01f).normalized();
                if (!w.anywhere.under(p, &n)) {
                    ADD_FAILURE() << "drawn at " << p.x << ", " << p.y << ", " << p.z
                                  << " where no wall is, or lit otherwise";
                    return 0;
                }
            }
        float top = 0;
        for (const Triangle& t : w.anywhere.all())
            for (Vector3 p : t.p)
                top = std::max(top, p.y + 1e-3f);
        int left_out = 0, seen = 0;
        constexpr int kSteps = 6;
        for (const Triangle& t : w.anywhere.all())
            for (int i = 0; i < kSteps; ++i)
                for (int j = 0; i + j < kSteps; ++j) {
                    const float a = (i + 1.0f / 3) / kSteps, b = (j + 1.0f / 3) / kSteps;
                    const Vector3 p = t.p[0] * (1 - a - b) + t.p[1] * a + t.p[2] * b;
                    if (w.drawn.under(p)) continue;
                    ++left_out;
                    for (Vector3 e : eyes) {
                        if (Vector3::dot(t.face, e - p) <= 0) continue;  // turned away
                        if (w.anywhere.hides(p, e, top)) continue;
                        if (++seen <= 5)
                            ADD_FAILURE() << "left out at " << p.x << ", " << p.y << ", " << p.z
                                          << " yet seen from " << e.x << ", " << e.y << ", " << e.z;
                    }
                }
        EXPECT_EQ(seen, 0);
        return left_out;
    }
};

TEST_F(WallSight, NoPlaceOfTheCameraSeesWhatTheWallsLeaveOut) {
    // The camera at rest over the menu, then every frame of the swings into two shipped
    // levels, one framed tight and one wide.
    std::vector<Vector3> taken{eye()};
    auto swing = [&] {
        for (int i = 0; i < 150; ++i) {
            frames(1);
            taken.push_back(eye());
        }
    };
    Shown menu, wide, tight;
    walls(menu);
    const auto [most, grass] = lp().most_grass_level();
    ASSERT_GT(grass, 100);
    store().set_int("savelevel", most);
    click("PlayButton");
    swing();
    walls(wide);
    ASSERT_GT(grass_cells().size(), 100u);
    store().set_int("savelevel", 3);
    lp().count = 3;
    lp().create_lvl();
    swing();
    walls(tight);
    // Along x between the farthest places taken, at the height and depth of them all.
    std::vector<Vector3> eyes = taken;
    float lo = taken[0].x, hi = lo;
    for (Vector3 e : taken) {
        EXPECT_NEAR(e.y, taken[0].y, 1e-4f);
        EXPECT_NEAR(e.z, taken[0].z, 1e-4f);
        lo = std::min(lo, e.x), hi = std::max(hi, e.x);
    }
    EXPECT_LT(lo, taken[0].x - 20);  // out over the gardens on both sides
    EXPECT_GT(hi, taken[0].x + 20);
    for (float x = lo; x < hi; x += 0.25f)
        eyes.push_back({x, taken[0].y, taken[0].z});
    for (const auto& [what, w] : {std::pair<const char*, const Shown*>{"menu", &menu},
                                  {"wide", &wide},
                                  {"tight", &tight}}) {
        SCOPED_TRACE(what);
        EXPECT_GT(check(*w, eyes), 1000);  // something is left out to look at
        EXPECT_GT(covered(*w), 1000);
    }
    EXPECT_EQ(log.errors(), 0);
}
