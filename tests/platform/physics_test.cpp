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

// Between two casts of one frame a wall moves, grows or leaves the mask: the second cast
// sees the wall as it is now.
TEST_F(PhysicsTest, AWallChangedBetweenCastsIsSeenByTheNextCast) {
    wall(9, 0);
    GameObject& w = wall(3, 0);
    LayerMask walls_only = layer_bit(kWallLayer);
    auto distance = [&] {
        auto hit = world().raycast({0, 0, 0}, {1, 0, 0}, 20, walls_only);
        return hit ? hit->distance : -1.0f;
    };
    ASSERT_FLOAT_EQ(distance(), 2.5f);
    w.transform().local_position = {5, 0, 0};
    w.get_component<BoxCollider>()->refresh();
    EXPECT_FLOAT_EQ(distance(), 4.5f);
    w.get_component<BoxCollider>()->size = {3, 1, 1};  // now from x = 3.5 to 6.5
    w.get_component<BoxCollider>()->refresh();
    EXPECT_FLOAT_EQ(distance(), 3.5f);
    w.set_layer(kWallLayer + 1);
    EXPECT_FLOAT_EQ(distance(), 8.5f);  // off the mask: the far wall
}
