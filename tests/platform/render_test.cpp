// Materials, meshes, cameras and the CPU-simulated effects.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/effects.h"
#include "platform/render.h"
#include "tests/platform/probe.h"

using namespace platform;
using test::EngineTest;

TEST_F(EngineTest, SharedMaterialTintsEveryUserOwnCopyTintsOne) {
    auto grass = std::make_shared<Material>("Grass", Color::white());
    MeshRenderer& a = GameObject::create("a").add_component<MeshRenderer>();
    MeshRenderer& b = GameObject::create("b").add_component<MeshRenderer>();
    a.shared_material = b.shared_material = grass;

    const Color green{0.2f, 0.8f, 0.3f, 1}, red = Color::red(), blue{0, 0, 1, 1};
    grass->set_color(green);
    // Both renderers hold the same shared_ptr, so one write to grass shows in each without a frame
    // passing or anything being assigned again.
    EXPECT_EQ(a.drawn_material().color(), green);
    EXPECT_EQ(b.drawn_material().color(), green);

    a.material().set_color(Material::kTintColor, red);  // first write: a gets its own copy
    EXPECT_TRUE(a.has_own_material());
    // b was already read through drawn_material() above, and that gives it no copy; a has one
    // because it was reached through material().
    EXPECT_FALSE(b.has_own_material());
    EXPECT_EQ(a.drawn_material().get_color("_TintColor"), red);
    EXPECT_EQ(a.drawn_material().color(), green);  // copied from the shared one
    EXPECT_FALSE(b.drawn_material().has_color("_TintColor"));
    // A colour that was never set still reads back as white, so has_color() is what tells an unset
    // property from one set to white.
    EXPECT_EQ(b.drawn_material().get_color("_TintColor"), Color::white());

    grass->set_color(blue);  // the shared one no longer reaches a
    EXPECT_EQ(b.drawn_material().color(), blue);
    // The copy holds the colours of the moment it was made. It was taken while grass was green, so
    // blue does not reach it.
    EXPECT_EQ(a.drawn_material().color(), green);
}

TEST_F(EngineTest, MainCameraIsTheFirstEnabledOneOnAnActiveObject) {
    EXPECT_EQ(Camera::main(), nullptr);
    GameObject& hidden = GameObject::create("hidden");
    hidden.add_component<Camera>();
    hidden.set_active(false);
    // The two cameras made first are both ruled out, one by its hidden object and one by its own
    // switch, so the third one made must win.
    GameObject& off = GameObject::create("off");
    off.add_component<Camera>().set_enabled(false);
    Camera& first = GameObject::create("Main Camera").add_component<Camera>();
    Camera& second = GameObject::create("Second Camera").add_component<Camera>();
    EXPECT_EQ(Camera::main(), &first);  // creation order, not the latest one

    first.set_enabled(false);
    EXPECT_EQ(Camera::main(), &second);
    // Showing the object gives its camera back its old place by creation order. If it joined at
    // the end of the order instead, second would still be the answer here.
    hidden.set_active(true);  // shown again, it comes first
    EXPECT_EQ(Camera::main(), hidden.get_component<Camera>());
    hidden.set_active(false);
    first.set_enabled(true);
    EXPECT_EQ(Camera::main(), &first);
    // No frame runs between this and the check, so a destroyed camera must stop counting at once,
    // not at the end of the frame.
    engine.destroy(first.game_object());
    EXPECT_EQ(Camera::main(), &second);
}

TEST(Meshes, EveryKindIsLowPolyAndFacesOutward) {
    struct Case {
        MeshKind kind;
        size_t max_triangles;
    };
    for (const Case& c :
         {Case{MeshKind::Cube, 12}, Case{MeshKind::Sphere, 300}, Case{MeshKind::Disc, 16},
          Case{MeshKind::Cylinder, 70}, Case{MeshKind::RoundedBox, 200}, Case{MeshKind::Spikes, 60},
          Case{MeshKind::BandedTile, 8}}) {
        MeshData m = build_mesh(c.kind, 16);
        SCOPED_TRACE(static_cast<int>(c.kind));
        ASSERT_GT(m.triangle_count(), 0u);
        EXPECT_LE(m.triangle_count(), c.max_triangles);
        ASSERT_EQ(m.positions.size(), m.normals.size());
        // Three indices make a triangle. The cross product of two edges points to the side the
        // winding faces, and the summed corner normals point outward, so a positive dot product
        // means that both agree.
        for (size_t t = 0; t < m.indices.size(); t += 3) {
            uint32_t i0 = m.indices[t], i1 = m.indices[t + 1], i2 = m.indices[t + 2];
            // A fatal check, because the indices are used to read positions and normals right
            // below.
            ASSERT_LT(std::max({i0, i1, i2}), m.positions.size());
            Vector3 face = Vector3::cross(m.positions[i1] - m.positions[i0],
                                          m.positions[i2] - m.positions[i0]);
            // A triangle with no area has a cross product of about zero, so its dot product could
            // not pass the strict test below.
            if (face.sqr_magnitude() < 1e-12f) continue;  // a pole's sliver
            Vector3 n = m.normals[i0] + m.normals[i1] + m.normals[i2];
            EXPECT_GT(Vector3::dot(face, n), 0) << "triangle " << t / 3 << " winds inward";
        }
        // Every kind fits a box of side 1 centred on the origin, so an object's scale is also the
        // largest size its mesh can have.
        for (Vector3 p : m.positions) {
            EXPECT_LE(std::fabs(p.x), 0.5f + 1e-5f);
            EXPECT_LE(std::fabs(p.y), 0.5f + 1e-5f);
            EXPECT_LE(std::fabs(p.z), 0.5f + 1e-5f);
        }
    }
}

// A row of blocks as one mesh: what is left out where blocks meet, by their heights and widths.
TEST(Meshes, BlocksLeaveOutOnlyTheFacesANeighbourHides) {
    // Counted from the built mesh, so the rounded cases below hold whatever number of segments is
    // drawn.
    const size_t rounded =
        build_mesh(MeshKind::RoundedBox, drawn_segments(MeshKind::RoundedBox)).triangle_count();
    struct Case {
        const char* what;
        MeshKind kind;
        std::vector<BlockGrid::Block> row;  // cells (0, 0), (1, 0), ...
        // One flag per cell. A block that is not picked adds no triangles but can still hide a
        // neighbour's side: the picked box beside a taller unpicked one has 8, not 10.
        std::vector<bool> picked;
        size_t triangles;
    };
    // A cube has 12 triangles, and 10 without its bottom. Each hidden side takes 2 more: two
    // meeting boxes give 2 * 10 - 4 = 16, and a run of three gives 8 + 6 + 8. Widths of 0.98 leave
    // a gap of 0.02 between centres 1 apart, so nothing is hidden there.
    const Case cases[] = {
        {"a lone box, no bottom", MeshKind::Cube, {{0.5f, 1}}, {true}, 10},
        {"two boxes meeting", MeshKind::Cube, {{0.5f, 1.01f}, {0.5f, 1.01f}}, {true, true}, 16},
        {"a box beside a taller one", MeshKind::Cube, {{0.5f, 1}, {0.9f, 1}}, {true, false}, 8},
        {"a box beside a lower one", MeshKind::Cube, {{0.5f, 1}, {0.4f, 1}}, {true, false}, 10},
        {"a box beside a narrower taller one",
         MeshKind::Cube,
         {{0.5f, 1}, {0.9f, 0.96f}},
         {true, false},
         10},
        {"boxes with a seam between them",
         MeshKind::Cube,
         {{0.5f, 0.98f}, {0.5f, 0.98f}},
         {true, true},
         20},
        {"rounded boxes with a seam",
         MeshKind::RoundedBox,
         {{0.9f, 0.98f}, {0.9f, 0.98f}},
         {true, true},
         2 * rounded},
        // Only the flat stretch of a side goes; the rounded corners stay.
        {"rounded boxes meeting",
         MeshKind::RoundedBox,
         {{0.9f, 1}, {0.9f, 1}},
         {true, true},
         2 * rounded - 4},
        {"an empty cell", MeshKind::Cube, {{0, 1}, {0.5f, 1}}, {true, false}, 0},
        // Blocks that hide different sides, and blocks of different heights, in one mesh.
        {"a run of three and a lone box",
         MeshKind::Cube,
         {{1, 1}, {1, 1}, {1, 1}, {0, 1}, {1, 1}},
         {true, true, true, false, true},
         8 + 6 + 8 + 10},
        {"lone boxes of two heights",
         MeshKind::Cube,
         {{1, 1}, {0, 1}, {0.5f, 1}},
         {true, false, true},
         20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BlockGrid g;
        g.columns = static_cast<int>(c.row.size());
        g.rows = 1;
        g.cells = c.row;
        // Away from zero on all three axes, so a mesh built without the origin fails the corner
        // check below.
        g.origin = {2, 1, 3};
        MeshData m = build_blocks(
            g, [&](int col, int) { return c.picked[col]; }, c.kind);
        EXPECT_EQ(m.triangle_count(), c.triangles);
        ASSERT_EQ(m.positions.size(), m.normals.size());
        // Each picked block stands on the ground of its cell, as tall as it is.
        for (size_t i = 0; i < m.positions.size(); ++i) {
            // With the origin taken off, the block of column col is centred on x = col, z = 0, and
            // its foot is at y = 0.
            Vector3 p = m.positions[i] - g.origin;
            // A corner on an edge two blocks share belongs to either.
            bool within = false;
            for (int col = 0; col < g.columns && !within; ++col) {
                // Half the block's own width, not half a cell: a width of 1.01 reaches 0.505 from
                // the centre, a little into the next cell.
                const float half = c.row[col].width * 0.5f + 1e-5f;
                within = c.picked[col] && std::fabs(p.x - col) <= half && std::fabs(p.z) <= half &&
                         p.y >= -1e-5f && p.y <= c.row[col].height + 1e-5f;
            }
            EXPECT_TRUE(within) << "corner " << i << " at " << p.x << ", " << p.y << ", " << p.z;
            EXPECT_NEAR(m.normals[i].magnitude(), 1, 1e-4f);
        }
    }
}

TEST_F(EngineTest, TweenRestartedMidwayStartsAgainFromTheBeginning) {
    GameObject& o = GameObject::create("mower");
    Tween& t = o.add_component<Tween>();
    t.kind = Tween::Kind::Scale;
    t.amount = {1, 1, 1};
    t.duration = 0.5f;
    // With a straight curve the added scale equals progress times amount, so half way gives 1 +
    // 0.5 * 1 = 1.5.
    t.curve = Curve::linear(0, 0, 1, 1);  // grows all the way, then snaps back at the end
    frames(1);

    t.play();
    frames(15);  // 0.25 s: half way
    EXPECT_NEAR(t.progress(), 0.5f, 1e-3);
    EXPECT_NEAR(o.transform().local_scale.x, 1.5f, 1e-3);
    t.play();  // already running: no effect
    EXPECT_NEAR(t.progress(), 0.5f, 1e-3);

    // The scale must return to rest at once, before a frame runs. If 1.5 were taken as the new
    // rest value, the next half way point would be 2.0.
    t.restart();
    EXPECT_EQ(t.progress(), 0.0f);
    EXPECT_EQ(o.transform().local_scale, (Vector3{1, 1, 1}));  // the rest value, not 1.5
    frames(15);
    EXPECT_NEAR(o.transform().local_scale.x, 1.5f, 1e-3);
    // With the 15 frames before, 35 have run since the restart, and the 0.5 s tween needs 30.
    frames(20);
    EXPECT_FALSE(t.is_playing());
    EXPECT_EQ(o.transform().local_scale, (Vector3{1, 1, 1}));

    // A position punch settles back where it started too.
    t.kind = Tween::Kind::Position;
    t.amount = {0, 2, 0};
    t.play();
    // 10 of 30 frames is a third of the way, so y is near 2 / 3, clear of the 0.5 limit.
    frames(10);
    EXPECT_GT(o.transform().local_position.y, 0.5f);
    frames(30);
    EXPECT_EQ(o.transform().local_position, (Vector3{0, 0, 0}));
}

TEST_F(EngineTest, ParticlesBurstFallAndFade) {
    GameObject& o = GameObject::create("pop");
    o.transform().local_position = {3, 1, 4};
    ParticleSystem& ps = o.add_component<ParticleSystem>();
    ps.burst_count = 12;
    ps.duration = 0.3f;
    ps.lifetime = 0.5f;
    // Without spread in lifetime or speed, all twelve particles age alike and only gravity moves
    // them, so one expected value fits each of them.
    ps.lifetime_spread = 0;
    ps.speed = 0;
    ps.speed_spread = 0;
    ps.start_color = Color::red();
    ps.end_color = {1, 0, 0, 0};
    EXPECT_TRUE(ps.particles().empty());
    frames(1);  // plays when it starts
    ASSERT_EQ(ps.particles().size(), 12u);
    EXPECT_EQ(ps.particles()[0].position.x, 3.0f);

    frames(14);  // ~0.25 s: half their life, falling under gravity
    for (const Particle& p : ps.particles()) {
        EXPECT_LT(p.position.y, 1.0f);
        // Alpha runs from 1 to 0 over 0.5 s, about 1/30 a frame, so the tolerance allows for one
        // frame more or less of age.
        EXPECT_NEAR(p.color.a, 0.5f, 0.05f);
    }
    EXPECT_TRUE(ps.is_playing());  // emission lasts `duration`
    // 35 frames are about 0.58 s, past both the 0.3 s of emission and the 0.5 s that a particle
    // lives.
    frames(20);
    EXPECT_TRUE(ps.particles().empty());
    EXPECT_FALSE(ps.is_alive());

    ps.looping = true;
    ps.duration = 0.2f;
    ps.play();
    frames(30);  // restarts every 0.2 s: still playing, with particles
    EXPECT_TRUE(ps.is_playing());
    EXPECT_FALSE(ps.particles().empty());
    // Stopping ends the loop. The 40 frames after it, about 0.67 s, outlast the 0.5 s life of the
    // particles already out.
    ps.stop();
    frames(40);
    EXPECT_FALSE(ps.is_alive());
}

TEST_F(EngineTest, TrailKeepsRecentPositionsForItsTime) {
    GameObject& o = GameObject::create("mower");
    TrailRenderer& tr = o.add_component<TrailRenderer>();
    tr.time = 0.25f;
    frames(1);
    for (int i = 1; i <= 10; ++i) {
        o.transform().local_position = {i * 0.5f, 0, 0};
        frames(1);
    }
    // 0.25 s at 60 Hz keeps about 15 points; the oldest have gone.
    ASSERT_FALSE(tr.points().empty());
    // The newest point is where the object stands after its last move, so the trail takes its
    // point in the same frame as the move.
    EXPECT_EQ(tr.points().back().position, (Vector3{5, 0, 0}));
    // Half a second is twice the trail's time, so the points left by the movement are all too old
    // by the end.
    frames(30);  // at rest: everything but the current point ages out
    EXPECT_EQ(tr.points().size(), 1u);
}

TEST_F(EngineTest, RenderListHoldsExactlyTheLiveEnabledRenderers) {
    std::vector<MeshRenderer*> r;
    for (int i = 0; i < 4; ++i)
        r.push_back(&GameObject::create("m").add_component<MeshRenderer>());
    auto listed = [&] {
        // auto makes a copy here, so sorting does not disturb the engine's own list. Both sides
        // are sorted by address because only membership is compared, not drawing order.
        auto v = RenderList::of(engine).meshes;
        std::sort(v.begin(), v.end());
        return v;
    };
    auto expect = [&](std::vector<MeshRenderer*> want) {
        std::sort(want.begin(), want.end());
        EXPECT_EQ(listed(), want);
    };
    expect(r);
    r[1]->set_enabled(false);
    r[2]->game_object().set_active(false);
    // Checked without a frame in between: disabling a renderer and hiding its object both take it
    // off the list at once.
    expect({r[0], r[3]});
    engine.destroy(r[0]->game_object());
    frames(1);
    expect({r[3]});
    r[1]->set_enabled(true);
    r[2]->game_object().set_active(true);
    // r[1] and r[2] left in different ways and both come back, each listed once; a double entry
    // would make the vectors differ.
    expect({r[1], r[2], r[3]});
}
