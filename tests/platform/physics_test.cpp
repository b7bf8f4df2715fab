// Ray casts against a wall grid and swept trigger contacts.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <optional>
#include <random>
#include <string>

#include "platform/physics.h"
#include "tests/platform/probe.h"

using namespace platform;
using test::EngineTest;

namespace {

constexpr int kWallLayer = 8;

// Records every trigger contact it gets.
class Toucher : public Component {
  public:
    std::vector<std::string>* out = nullptr;
    bool hide_other = false;
    void on_trigger_enter(GameObject& other) override {
        out->push_back(game_object().name() + "<" + other.name());
        if (hide_other) other.set_active(false);
    }
};

// Casts a ray along x from the world's origin when it is disabled, and keeps the answer.
class DisableCaster : public Component {
  public:
    std::optional<float>* out = nullptr;
    void on_disable() override {
        auto hit = PhysicsWorld::of(engine()).raycast({0, 0, 0}, {1, 0, 0}, 50, layer_bit(8));
        *out = hit ? std::optional<float>(hit->distance) : std::nullopt;
    }
};

}  // namespace

class PhysicsTest : public EngineTest {
  protected:
    GameObject& wall(int x, int z) {
        GameObject& w =
            GameObject::create("wall " + std::to_string(x) + "," + std::to_string(z), walls);
        w.set_layer(kWallLayer);
        w.transform().local_position = {float(x), 0, float(z)};
        w.add_component<BoxCollider>();
        return w;
    }
    GameObject& cell(int x, int z) {
        GameObject& g = GameObject::create("g" + std::to_string(x), grass);
        g.transform().local_position = {float(x), 0, float(z)};
        g.add_component<BoxCollider>().is_trigger = true;
        g.add_component<Toucher>().out = &contacts;
        return g;
    }
    GameObject& mower(Vector3 at) {
        GameObject& m = GameObject::create("mower");
        m.transform().local_position = at;
        m.add_component<BoxCollider>().size = {0.5f, 0.5f, 0.5f};
        m.add_component<PhysicsBody>();
        return m;
    }
    PhysicsWorld& world() { return PhysicsWorld::of(engine); }
    // The axis walk's answer and the general walk's, which must be the same to the bit.
    // The quick cast runs first, as the grid stands.
    std::optional<RaycastHit> both_walks(Vector3 from, Vector3 dir, float length, LayerMask mask) {
        auto fast = world().raycast(from, dir, length, mask);
        world().set_axis_walk(false);
        auto general = world().raycast(from, dir, length, mask);
        world().set_axis_walk(true);
        EXPECT_EQ(fast.has_value(), general.has_value());
        if (fast && general) {
            EXPECT_EQ(fast->collider, general->collider);
            EXPECT_EQ(fast->distance, general->distance);
        }
        return fast;
    }

    GameObject* walls = &GameObject::create("walls");
    GameObject* grass = &GameObject::create("grass");
    std::vector<std::string> contacts;
};

TEST_F(PhysicsTest, RaysFindTheNearestActiveWallOnTheMask) {
    // A corridor along x at z = 0 with walls at x = 6 and x = -3, and one wall far away.
    wall(6, 0);
    GameObject& near = wall(3, 0);
    wall(-3, 0);
    wall(0, 20);
    GameObject& decoy = wall(1, 0);
    decoy.set_layer(2);  // not a wall layer

    LayerMask walls_only = layer_bit(kWallLayer);
    struct Case {
        Vector3 dir;
        float max;
        std::optional<float> distance;
    };
    near.set_active(false);  // hidden cubes take no part
    for (const Case& c : {Case{{1, 0, 0}, 10, 5.5f}, Case{{-1, 0, 0}, 10, 2.5f},
                          Case{{1, 0, 0}, 5.4f, std::nullopt}, Case{{1, 0, 0}, 5.5f, 5.5f},
                          Case{{0, 0, 1}, 10, std::nullopt}, Case{{0, 0, 1}, 25, 19.5f},
                          Case{{0, 0, -1}, 100, std::nullopt}}) {
        auto hit = world().raycast({0, 0, 0}, c.dir, c.max, walls_only);
        ASSERT_EQ(hit.has_value(), c.distance.has_value())
            << c.dir.x << "," << c.dir.z << " max " << c.max;
        if (hit) {
            EXPECT_FLOAT_EQ(hit->distance, *c.distance);
            EXPECT_EQ(hit->normal, (-c.dir));
        }
    }
    // Off the grid's axes the general walk runs: the diagonal meets the corner of (3, 3).
    wall(3, 3);
    auto diagonal = world().raycast({0, 0, 0}, {1, 0, 1}, 10, walls_only);
    ASSERT_TRUE(diagonal);
    EXPECT_NEAR(diagonal->distance, 2.5f * std::sqrt(2.0f), 1e-5);
    EXPECT_FALSE(world().raycast({0, 0, 0}, {1, 0, 1}, 3.5f, walls_only));
    // Rays from outside the grid come in at its edge.
    EXPECT_FLOAT_EQ(world().raycast({-10, 0, 0}, {1, 0, 0}, 10, walls_only)->distance, 6.5f);
    EXPECT_FALSE(world().raycast({-10, 0, 0}, {-1, 0, 0}, 10, walls_only));
    EXPECT_FALSE(world().raycast({0, 5, 0}, {1, 0, 0}, 10, walls_only));  // above the walls

    auto any = world().raycast({0, 0, 0}, {1, 0, 0}, 10);
    ASSERT_TRUE(any);
    EXPECT_EQ(&any->collider->game_object(), &decoy);  // every layer: the decoy is nearest

    near.set_active(true);
    auto shown = world().raycast({0, 0, 0}, {1, 0, 0}, 10, walls_only);
    ASSERT_TRUE(shown);
    EXPECT_FLOAT_EQ(shown->distance, 2.5f);
    engine.destroy(near);
    EXPECT_FLOAT_EQ(world().raycast({0, 0, 0}, {1, 0, 0}, 10, walls_only)->distance, 5.5f);
}

TEST_F(PhysicsTest, LongSweepReportsEveryCrossedTriggerOnceInOrder) {
    for (int x = 1; x <= 5; ++x)
        cell(x, 0);
    GameObject& m = mower({0, 0, 0});
    frames(1);
    EXPECT_TRUE(contacts.empty());  // the start cell has no grass here

    m.transform().local_position = {5, 0, 0};  // five cells in one frame
    frames(1);
    EXPECT_EQ(contacts, (std::vector<std::string>{"g1<mower", "g2<mower", "g3<mower", "g4<mower",
                                                  "g5<mower"}));
    frames(3);  // resting on g5 raises nothing more
    EXPECT_EQ(contacts.size(), 5u);

    m.transform().local_position = {3, 0, 0};  // back over g4 and g3: new entries
    frames(1);
    EXPECT_EQ(contacts.size(), 7u);
    EXPECT_EQ(contacts[5], "g4<mower");
    EXPECT_EQ(contacts[6], "g3<mower");
}

TEST_F(PhysicsTest, BodyCreatedOnATriggerReportsItAndHiddenObjectsGetNoMore) {
    cell(0, 0);
    GameObject& g1 = cell(1, 0);
    cell(2, 0);
    g1.get_component<Toucher>()->hide_other = true;  // the first contact hides the mower
    GameObject& m = mower({0, 0, 0});
    frames(1);
    EXPECT_EQ(contacts, (std::vector<std::string>{"g0<mower"}));

    m.transform().local_position = {2, 0, 0};
    frames(1);
    EXPECT_EQ(contacts, (std::vector<std::string>{"g0<mower", "g1<mower"}));
    EXPECT_FALSE(m.active_in_hierarchy());
}

TEST_F(PhysicsTest, RearmedCollidersAnswerWhereTheyArePlaced) {
    GameObject& w = wall(3, 0);
    wall(12, 0);
    GameObject& g = cell(1, 0);
    cell(2, 0);
    LayerMask walls_only = layer_bit(kWallLayer);
    ASSERT_FLOAT_EQ(world().raycast({0, 0, 0}, {1, 0, 0}, 20, walls_only)->distance, 2.5f);
    GameObject& m = mower({0, 0, 0});
    frames(1);

    // The wall goes further along the corridor, the grass cell to the far side of it.
    engine.rearm(w, {6, 0, 0}, Quaternion{});
    engine.rearm(g, {7, 0, 0}, Quaternion{});
    EXPECT_FLOAT_EQ(world().raycast({0, 0, 0}, {1, 0, 0}, 20, walls_only)->distance, 5.5f);
    EXPECT_FLOAT_EQ(world().raycast({10, 0, 0}, {-1, 0, 0}, 20, walls_only)->distance, 3.5f);
    auto back = world().raycast({9.5f, 0, 0}, {-1, 0, 0}, 20);
    ASSERT_TRUE(back);
    EXPECT_EQ(&back->collider->game_object(), &g);  // the trigger now stands at 7

    m.transform().local_position = {3, 0, 0};  // over 1 and 2: only the cell that stayed
    frames(1);
    EXPECT_EQ(contacts, (std::vector<std::string>{"g2<mower"}));
    m.transform().local_position = {7, 0, 0};
    frames(1);
    EXPECT_EQ(contacts, (std::vector<std::string>{"g2<mower", "g1<mower"}));
}

TEST_F(PhysicsTest, AGridOfTheSameSizeFindsEveryBoxWhereItIsNow) {
    wall(0, 0);
    wall(10, 0);  // the two ends keep the grid's size and place
    GameObject& three = wall(3, 0);
    GameObject& five = wall(5, 0);
    GameObject& g = cell(7, 0);  // the last one in: it takes the place of the next removed
    LayerMask walls_only = layer_bit(kWallLayer);
    ASSERT_FLOAT_EQ(world().raycast({8.5f, 0, 0}, {-1, 0, 0}, 20)->distance, 1.0f);
    ASSERT_FLOAT_EQ(world().raycast({1, 0, 0}, {1, 0, 0}, 20, walls_only)->distance, 1.5f);

    three.set_active(false);
    auto back = world().raycast({8.5f, 0, 0}, {-1, 0, 0}, 20);
    ASSERT_TRUE(back);
    EXPECT_EQ(&back->collider->game_object(), &g);
    EXPECT_FLOAT_EQ(world().raycast({1, 0, 0}, {1, 0, 0}, 20, walls_only)->distance, 3.5f);

    engine.rearm(five, {4, 0, 0}, Quaternion{});
    engine.rearm(g, {2, 0, 0}, Quaternion{});
    EXPECT_FLOAT_EQ(world().raycast({9, 0, 0}, {-1, 0, 0}, 20, walls_only)->distance, 4.5f);
    EXPECT_FLOAT_EQ(world().raycast({1, 0, 0}, {1, 0, 0}, 20, walls_only)->distance, 2.5f);
    auto near = world().raycast({1, 0, 0}, {1, 0, 0}, 20);
    ASSERT_TRUE(near);
    EXPECT_EQ(&near->collider->game_object(), &g);
    EXPECT_FLOAT_EQ(near->distance, 0.5f);
}

// The walk along a grid axis over the occupancy grid, and the quick axis cast before it,
// answer every axis ray exactly as the general cell walk does: same collider, distance,
// point and normal, or both nothing. Boards of random walls on a few layers (some longer than
// a cell along x or z, some over several cells both ways and overlapping their neighbours,
// some thinner, leaving one-cell gaps and lines beside the boxes), triggers among them,
// sometimes a moving body; a layer changed, a wall destroyed and a wall beyond the board
// (the grid grows) between casts; rays from cell centres, cell edges, inside walls, the
// grid's edge and beyond it, of length 0 up to past the board and unlimited, on several
// masks. Each ray follows a cast on another mask or the same one, so the quick cast answers
// from the table of what lies ahead (built for the first mask after a change) and from the
// bit scan.
TEST_F(PhysicsTest, AxisRaysHitWhatTheGeneralWalkHits) {
    std::mt19937 rng(20261223);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    const int layers[3] = {kWallLayer, 2, 5};
    const LayerMask masks[5] = {layer_bit(kWallLayer), kAllLayers, layer_bit(2),
                                layer_bit(2) | layer_bit(5), 0};
    const Vector3 dirs[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 0, 1}, {0, 0, -1}, {0, 1, 0}, {0, -1, 0}};
    const float cell_sizes[4] = {1.0f, 0.5f, 2.0f, 0.75f};
    int compared = 0, hits = 0, board = 0;
    struct Ray {
        Vector3 from, dir;
        float length;
        LayerMask mask;
    };
    auto random_ray = [&](int nx, int nz) {
        // Origins on cell centres, cell edges and quarter points, some outside the board.
        Ray r;
        r.from = {static_cast<float>(pick(-4, 4 * nx + 8)) * 0.25f - 1.0f, 0.0f,
                  static_cast<float>(pick(-4, 4 * nz + 8)) * 0.25f - 1.0f};
        if (pick(0, 9) == 0) r.from.y = static_cast<float>(pick(-2, 2)) * 0.5f;
        r.dir = dirs[pick(0, 5)];
        const float lengths[5] = {0.0f, static_cast<float>(pick(0, 8)) + 0.5f,
                                  static_cast<float>(pick(0, 400)) * 0.1f, 1000.0f,
                                  std::numeric_limits<float>::infinity()};
        r.length = lengths[pick(0, 4)];
        r.mask = masks[pick(0, 4)];
        return r;
    };
    auto compare = [&](const Ray& r, const std::optional<RaycastHit>& fast,
                       const std::optional<RaycastHit>& general) {
        ++compared;
        std::string where = "from " + std::to_string(r.from.x) + "," + std::to_string(r.from.y) +
                            "," + std::to_string(r.from.z) + " dir " + std::to_string(r.dir.x) +
                            "," + std::to_string(r.dir.y) + "," + std::to_string(r.dir.z) +
                            " length " + std::to_string(r.length) + " mask " +
                            std::to_string(r.mask) + " board " + std::to_string(board);
        if (general)
            where += " general " + std::to_string(general->distance) + " box at " +
                     std::to_string(general->collider->world_bounds().min.x) + "," +
                     std::to_string(general->collider->world_bounds().min.z) + " .. " +
                     std::to_string(general->collider->world_bounds().max.x) + "," +
                     std::to_string(general->collider->world_bounds().max.z);
        if (fast) where += " fast " + std::to_string(fast->distance);
        ASSERT_EQ(fast.has_value(), general.has_value()) << where;
        if (!fast) return;
        ++hits;
        ASSERT_EQ(fast->collider, general->collider) << where;
        ASSERT_EQ(fast->distance, general->distance) << where;
        const Vector3 pf = fast->point, pg = general->point;
        const Vector3 nf = fast->normal, ng = general->normal;
        ASSERT_TRUE(pf.x == pg.x && pf.y == pg.y && pf.z == pg.z) << where;
        ASSERT_TRUE(nf.x == ng.x && nf.y == ng.y && nf.z == ng.z) << where;
    };
    auto compare_all = [&](int nx, int nz) {
        for (int i = 0; i < 200; ++i) {
            Ray lead = random_ray(nx, nz), r = random_ray(nx, nz);
            if (pick(0, 1)) lead.mask = r.mask;
            world().set_axis_walk(true);
            auto fast_lead = world().raycast(lead.from, lead.dir, lead.length, lead.mask);
            auto fast = world().raycast(r.from, r.dir, r.length, r.mask);
            world().set_axis_walk(false);
            auto general_lead = world().raycast(lead.from, lead.dir, lead.length, lead.mask);
            auto general = world().raycast(r.from, r.dir, r.length, r.mask);
            world().set_axis_walk(true);
            compare(lead, fast_lead, general_lead);
            compare(r, fast, general);
            if (HasFatalFailure()) return;
        }
    };
    for (; board < 24; ++board) {
        world().set_cell_size(cell_sizes[board % 4]);
        GameObject& root = GameObject::create("board");
        const int nx = pick(1, 14), nz = pick(1, 14);
        std::vector<GameObject*> placed;
        for (int z = 0; z < nz; ++z)
            for (int x = 0; x < nx; ++x) {
                int roll = pick(0, 11);
                if (roll >= 6) continue;  // a free cell
                GameObject& w = GameObject::create("w", &root);
                w.set_layer(layers[pick(0, 2)]);
                w.transform().local_position = {float(x), 0, float(z)};
                BoxCollider& box = w.add_component<BoxCollider>();
                if (roll == 1) box.size = {2, 1, 1};         // reaches into the next cell
                if (roll == 2) box.size = {0.5f, 1, 0.5f};   // a thin post: lines pass by
                if (roll == 3) box.is_trigger = pick(0, 1);  // a trigger is hit too
                if (roll == 4) box.size = {1, 1, 3};         // over three cells along z
                if (roll == 5) box.size = {2.5f, 1, 2.5f};   // over its neighbours
                box.refresh();  // a static box keeps the bounds it was enabled with
                placed.push_back(&w);
            }
        if (pick(0, 1)) {  // a body among the walls, on a layer some masks take
            GameObject& m = GameObject::create("mower", &root);
            m.set_layer(5);
            m.transform().local_position = {float(pick(0, nx - 1)), 0, float(pick(0, nz - 1))};
            m.add_component<BoxCollider>().size = {0.5f, 0.5f, 0.5f};
            m.add_component<PhysicsBody>();
        }
        compare_all(nx, nz);
        if (HasFatalFailure()) return;
        if (!placed.empty()) {
            // A layer changed after the grid was built, and a wall destroyed this frame.
            placed[static_cast<size_t>(pick(0, int(placed.size()) - 1))]->set_layer(kWallLayer);
            compare_all(nx, nz);
            engine.destroy(*placed[static_cast<size_t>(pick(0, int(placed.size()) - 1))]);
            compare_all(nx, nz);
        }
        // A wall beyond the board: a larger grid.
        GameObject& far = GameObject::create("w", &root);
        far.set_layer(kWallLayer);
        far.transform().local_position = {float(nx + pick(1, 6)), 0, float(pick(-3, nz + 3))};
        far.add_component<BoxCollider>();
        compare_all(nx + 8, nz + 4);
        if (HasFatalFailure()) return;
        engine.destroy(root);
        frames(1);
    }
    EXPECT_GT(hits, compared / 10);  // the boards are dense enough that many rays hit
}

// A wall changed between two casts of the same frame (destroyed, hidden, disabled, moved to
// another layer or place, a new one beyond the grid) is seen by the next cast, by the quick
// axis cast as by the general walk, and still after the frame ends. The corridor runs along
// x at z = 0: walls at 3 and 6, one at 0,10 so the grid is wider than the corridor.
TEST_F(PhysicsTest, AxisRaysSeeWallsChangedBetweenCasts) {
    const LayerMask walls_only = layer_bit(kWallLayer);
    struct Case {
        const char* what;
        std::function<void(GameObject& three)> change;
        std::optional<float> from_origin;  // the cast along +x from 0,0,0 afterwards
    };
    auto moved_to = [](float x) {
        return [x](GameObject& w) {
            w.transform().local_position = {x, 0, 0};
            w.get_component<BoxCollider>()->refresh();
        };
    };
    const Case cases[] = {
        {"nothing", [](GameObject&) {}, 2.5f},
        {"destroyed", [&](GameObject& w) { engine.destroy(w); }, 5.5f},
        {"its collider destroyed",
         [&](GameObject& w) { engine.destroy(*w.get_component<BoxCollider>()); }, 5.5f},
        {"hidden", [](GameObject& w) { w.set_active(false); }, 5.5f},
        {"its parent hidden", [](GameObject& w) { w.parent()->set_active(false); }, std::nullopt},
        {"collider disabled",
         [](GameObject& w) { w.get_component<BoxCollider>()->set_enabled(false); }, 5.5f},
        {"off the mask", [](GameObject& w) { w.set_layer(2); }, 5.5f},
        {"off the mask and back",
         [](GameObject& w) {
             w.set_layer(2);
             w.set_layer(kWallLayer);
         },
         2.5f},
        {"moved nearer", moved_to(1), 0.5f},
        {"moved past the other", moved_to(8), 5.5f},
        {"rearmed nearer",
         [&](GameObject& w) {
             engine.rearm(w, {2, 0, 0}, Quaternion{});
         },
         1.5f},
        {"made longer, back to 1",
         [](GameObject& w) {
             w.get_component<BoxCollider>()->size = {5, 1, 1};
             w.get_component<BoxCollider>()->refresh();
         },
         0.5f},
        {"a wall beyond the grid behind the origin", [&](GameObject&) { wall(-40, 0); }, 2.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject& root = GameObject::create("corridor");
        GameObject* saved = walls;
        walls = &root;
        GameObject& three = wall(3, 0);
        wall(6, 0);
        wall(0, 10);
        walls = saved;
        // The quick casts in use before the change: the first cast on a mask builds the
        // table of what lies ahead, a cast on another mask scans.
        ASSERT_FLOAT_EQ(both_walks({0, 0, 0}, {1, 0, 0}, 50, walls_only)->distance, 2.5f);
        ASSERT_FLOAT_EQ(both_walks({5, 0, 0}, {-1, 0, 0}, 50, kAllLayers)->distance, 1.5f);
        ASSERT_FLOAT_EQ(world().raycast({0, 0, 0}, {1, 0, 0}, 50, walls_only)->distance, 2.5f);
        ASSERT_FLOAT_EQ(world().raycast({5, 0, 0}, {-1, 0, 0}, 50, kAllLayers)->distance, 1.5f);
        c.change(three);
        for (int frame = 0; frame < 2; ++frame) {
            auto hit = both_walks({0, 0, 0}, {1, 0, 0}, 50, walls_only);
            ASSERT_EQ(hit.has_value(), c.from_origin.has_value()) << "frame " << frame;
            if (hit) {
                EXPECT_FLOAT_EQ(hit->distance, *c.from_origin) << "frame " << frame;
            }
            // From the far side, on every layer.
            both_walks({7.5f, 0, 0}, {-1, 0, 0}, 50, kAllLayers);
            frames(1);
        }
        engine.destroy(root);
        for (GameObject* o : {GameObject::find("wall -40,0")})
            if (o) engine.destroy(*o);
        frames(1);
    }
}

// A component whose object is being hidden may cast before the object's collider has been
// told: the hidden wall is not hit.
TEST_F(PhysicsTest, AWallBeingHiddenIsNotHitFromItsOwnHooks) {
    wall(6, 0);
    GameObject& w = GameObject::create("hiding", walls);
    w.set_layer(kWallLayer);
    w.transform().local_position = {3, 0, 0};
    std::optional<float> seen = -1.0f;
    w.add_component<DisableCaster>().out = &seen;  // before the collider: disabled first
    w.add_component<BoxCollider>();
    ASSERT_FLOAT_EQ(world().raycast({0, 0, 0}, {1, 0, 0}, 50, layer_bit(kWallLayer))->distance,
                    2.5f);
    w.set_active(false);
    ASSERT_TRUE(seen.has_value());
    EXPECT_FLOAT_EQ(*seen, 5.5f);
}
