// Object lifetime, references, activation, templates and lookups.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/audio.h"
#include "platform/effects.h"
#include "platform/engine.h"
#include "tests/platform/probe.h"

using platform::GameObject;
using platform::Ref;
using test::EngineTest;
using test::Probe;
using Journal = std::vector<std::string>;

TEST_F(EngineTest, LifecycleFollowsTheFrameOrder) {
    GameObject& o = GameObject::create("a");
    o.add_component<Probe>("a");
    EXPECT_EQ(take_journal(), (Journal{"a awake", "a on_enable"}));

    frames(2);
    EXPECT_EQ(take_journal(), (Journal{"a start", "a update", "a update"}));

    engine.destroy(o);
    frames(1);
    // No update after destroy was asked; teardown at the end of the frame.
    EXPECT_EQ(take_journal(), (Journal{"a on_disable", "a on_destroy"}));
}

// A helper that creates and destroys objects from inside its own update.
class Spawner : public platform::Component {
  public:
    Ref<GameObject> spawned;
    Ref<GameObject> victim;
    void update() override {
        if (!spawned) {
            GameObject& c = GameObject::create("late");
            c.add_component<Probe>("late");
            spawned = c;
        }
        if (victim) platform::engine().destroy(*victim);
    }
};

TEST_F(EngineTest, ObjectsCreatedOrDestroyedMidFrame) {
    GameObject& first = GameObject::create("first");
    first.add_component<Spawner>();
    GameObject& second = GameObject::create("second");
    second.add_component<Probe>("second");
    frames(1);  // the spawner creates "late" during its update
    // "late" is awake at once but neither starts nor updates in the frame it was made in.
    EXPECT_EQ(take_journal(), (Journal{"second awake", "second on_enable", "second start",
                                       "late awake", "late on_enable", "second update"}));

    first.get_component<Spawner>()->victim = second;
    frames(1);
    // "second" comes after the spawner in update order: destroyed before its turn.
    EXPECT_EQ(take_journal(),
              (Journal{"late start", "late update", "second on_disable", "second on_destroy"}));
}

TEST_F(EngineTest, RefReadsEmptyAfterDestroyAndAfterSlotReuse) {
    GameObject& o = GameObject::create("o");
    Probe& p = o.add_component<Probe>("p");
    Ref<GameObject> ro = o;
    Ref<Probe> rp = p;
    ASSERT_TRUE(ro && rp);
    EXPECT_EQ(rp->tag, "p");

    engine.destroy(o);
    EXPECT_FALSE(ro);  // at once, not only after the frame
    EXPECT_FALSE(rp);
    EXPECT_TRUE(o.destroyed());
    frames(1);

    // New objects take the freed slots; the old references still read empty.
    std::vector<Ref<GameObject>> fresh;
    for (int i = 0; i < 8; ++i)
        fresh.emplace_back(GameObject::create("n" + std::to_string(i)));
    bool reused = false;
    for (auto& r : fresh)
        reused |= r.handle().slot == ro.handle().slot;
    EXPECT_TRUE(reused);
    EXPECT_FALSE(ro);
    EXPECT_FALSE(rp);
    EXPECT_EQ(GameObject::find("o"), nullptr);
}

TEST_F(EngineTest, DestroyTakesTheWholeSubtreeAndStopsItsCalls) {
    GameObject& parent = GameObject::create("parent");
    GameObject& child = GameObject::create("child", &parent);
    GameObject& grandchild = GameObject::create("grandchild", &child);
    grandchild.add_component<Probe>("g");
    frames(1);
    take_journal();
    Ref<GameObject> rg = grandchild;

    engine.destroy(child);
    engine.destroy(grandchild);  // already covered; must not be torn down twice
    EXPECT_FALSE(rg);
    EXPECT_EQ(parent.find_child("child/grandchild"), nullptr);
    frames(1);
    EXPECT_EQ(take_journal(), (Journal{"g on_disable", "g on_destroy"}));
    EXPECT_EQ(parent.child_count(), 0u);
}

TEST_F(EngineTest, ActivationCascadesThroughTheHierarchy) {
    GameObject& root = GameObject::create("root");
    GameObject& kid = GameObject::create("kid", &root);
    kid.add_component<Probe>("kid");
    frames(1);
    take_journal();

    root.set_active(false);
    EXPECT_TRUE(kid.active_self());
    EXPECT_FALSE(kid.active_in_hierarchy());
    frames(1);
    EXPECT_EQ(take_journal(), (Journal{"kid on_disable"}));
    EXPECT_EQ(GameObject::find("kid"), nullptr);  // find sees active objects only

    root.set_active(true);
    frames(1);
    EXPECT_EQ(take_journal(), (Journal{"kid on_enable", "kid update"}));

    // A component added to an inactive object wakes when the object is activated.
    kid.set_active(false);
    kid.add_component<Probe>("late");
    EXPECT_EQ(take_journal(), (Journal{"kid on_disable"}));
    kid.set_active(true);
    EXPECT_EQ(take_journal(), (Journal{"kid on_enable", "late awake", "late on_enable"}));

    // Disabling one component leaves the others running.
    kid.get_component<Probe>()->set_enabled(false);
    frames(1);
    EXPECT_EQ(take_journal(), (Journal{"kid on_disable", "late start", "late update"}));
}

// Looks for its sibling and child in awake, which a template build must allow.
class NeedsChild : public platform::Component {
  public:
    bool saw_child = false;
    void awake() override { saw_child = game_object().find_child("blade") != nullptr; }
};

TEST_F(EngineTest, TemplateIsBuiltWholeBeforeAwake) {
    platform::Prefab mower{"Mower", [](GameObject& root) {
                               root.add_component<NeedsChild>();
                               GameObject& blade = GameObject::create("blade", &root);
                               blade.add_component<Probe>("blade");
                               blade.transform().local_position = {0, 1, 0};
                           }};
    GameObject& parent = GameObject::create("parent");
    parent.transform().local_position = {10, 0, 0};
    GameObject& a = engine.instantiate(mower, &parent);
    GameObject& b = engine.instantiate(mower, {2, 0, 3}, platform::Quaternion::identity(), &parent);

    EXPECT_TRUE(a.get_component<NeedsChild>()->saw_child);
    EXPECT_EQ(a.name(), "Mower");
    EXPECT_EQ(a.parent(), &parent);
    EXPECT_EQ(a.find_child("blade")->transform().position(), (platform::Vector3{10, 1, 0}));
    EXPECT_EQ(b.transform().position(), (platform::Vector3{2, 0, 3}));
    EXPECT_EQ(b.transform().local_position, (platform::Vector3{-8, 0, 3}));
}

TEST_F(EngineTest, LookupsByNameAndKind) {
    GameObject& board = GameObject::create("board");
    GameObject& on = GameObject::create("cell", &board);
    GameObject& off = GameObject::create("cell", &board);
    on.add_component<Probe>("on");
    off.add_component<Probe>("off");
    off.set_active(false);
    GameObject& other = GameObject::create("other");
    other.add_component<Probe>("other");

    EXPECT_EQ(GameObject::find("cell"), &on);
    auto active = board.get_components_in_children<Probe>();
    ASSERT_EQ(active.size(), 1u);
    EXPECT_EQ(active[0]->tag, "on");
    EXPECT_EQ(board.get_components_in_children<Probe>(true).size(), 2u);
    EXPECT_EQ(engine.find_objects_of_type<Probe>().size(), 2u);
    EXPECT_EQ(board.get_component_in_children<Probe>()->tag, "on");
    EXPECT_EQ(on.get_component_in_parent<Probe>()->tag, "on");
    EXPECT_EQ(board.get_component<Probe>(), nullptr);
}

TEST_F(EngineTest, ReparentingKeepsWorldPlacementAndActivation) {
    GameObject& a = GameObject::create("a");
    a.transform().local_position = {5, 0, 0};
    a.transform().local_rotation = platform::Quaternion::euler(0, 90, 0);
    a.transform().local_scale = {2, 2, 2};
    GameObject& hidden = GameObject::create("hidden");
    hidden.set_active(false);
    GameObject& c = GameObject::create("c");
    c.transform().local_position = {5, 0, 2};
    c.add_component<Probe>("c");
    take_journal();

    c.set_parent(&a);
    EXPECT_EQ(c.transform().position(), (platform::Vector3{5, 0, 2}));
    EXPECT_EQ(c.transform().lossy_scale(), (platform::Vector3{1, 1, 1}));
    c.set_parent(&hidden);
    EXPECT_EQ(take_journal(), (Journal{"c on_disable"}));
    c.set_parent(nullptr);
    EXPECT_EQ(take_journal(), (Journal{"c on_enable"}));
    EXPECT_EQ(c.transform().position(), (platform::Vector3{5, 0, 2}));
}

TEST_F(EngineTest, RearmedObjectStartsOverAsAFreshClone) {
    GameObject& cell = GameObject::create("cell");
    Probe& p = cell.add_component<Probe>("p");
    GameObject& tuft = GameObject::create("tuft", &cell);
    Probe& t = tuft.add_component<Probe>("t");
    frames(1);
    p.start_routine("Count");
    tuft.set_active(false);
    t.invoke("Ping", 0.1f);  // calls are kept for inactive objects
    take_journal();
    Ref<Probe> kept = p;

    engine.rearm(cell, {4, 0, 0}, platform::Quaternion{});
    // The hooks see the object where it was; the inactive tuft is rearmed too.
    EXPECT_EQ(take_journal(), (Journal{"p on_rearm at 0", "t on_rearm at 0"}));
    EXPECT_EQ(cell.transform().position().x, 4.0f);
    EXPECT_FALSE(tuft.active_self());  // what a hook does not change stays as it was
    EXPECT_TRUE(kept);                 // the same object, not a new one
    EXPECT_FALSE(t.is_invoking("Ping"));

    frames(1);
    EXPECT_EQ(take_journal(), (Journal{"p start", "p update"}));
    frames(10);  // neither the routine nor the call come back
    EXPECT_EQ(take_journal(), Journal(10, "p update"));

    // Kept hidden between uses and rearmed in the middle of a frame: shown again, and
    // started in the next frame, as a clone made then.
    cell.set_active(false);
    take_journal();
    struct Rearmer : platform::Component {
        Ref<GameObject> target;
        void update() override {
            if (target) platform::engine().rearm(*target, {7, 0, 0}, platform::Quaternion{});
            target.reset();
        }
    };
    GameObject::create("rearmer").add_component<Rearmer>().target = cell;
    frames(1);
    EXPECT_EQ(take_journal(), (Journal{"p on_rearm at 4", "t on_rearm at 4", "p on_enable"}));
    EXPECT_TRUE(cell.active_self());
    frames(1);
    EXPECT_EQ(take_journal(), (Journal{"p start", "p update"}));
}

TEST_F(EngineTest, RearmPutsEffectsAndSoundBackAtRest) {
    GameObject& cell = GameObject::create("cell");
    auto& burst = cell.add_component<platform::ParticleSystem>();
    burst.play_on_start = false;
    burst.looping = true;
    auto& jiggle = cell.add_component<platform::Tween>();
    jiggle.kind = platform::Tween::Kind::Scale;
    jiggle.amount = {1, 1, 1};
    jiggle.duration = 1;
    auto& trail = cell.add_component<platform::TrailRenderer>();
    auto& sound = cell.add_component<platform::AudioSource>();
    sound.clip = platform::AudioClip::from_samples("pop", 1000, std::vector<float>(1000, 0.5f));
    frames(1);
    burst.play();
    jiggle.play();
    sound.play();
    for (int i = 0; i < 10; ++i) {
        cell.transform().local_position.x += 1;  // a trail to draw
        frames(1);
    }
    ASSERT_FALSE(burst.particles().empty());
    ASSERT_NE(cell.transform().local_scale, (platform::Vector3{1, 1, 1}));
    ASSERT_FALSE(trail.points().empty());
    ASSERT_TRUE(sound.is_playing());

    engine.rearm(cell, {0, 0, 0}, platform::Quaternion{});
    EXPECT_TRUE(burst.particles().empty());
    EXPECT_FALSE(burst.is_playing());
    EXPECT_FALSE(jiggle.is_playing());
    EXPECT_EQ(cell.transform().local_scale, (platform::Vector3{1, 1, 1}));
    EXPECT_TRUE(trail.points().empty());
    EXPECT_FALSE(sound.is_playing());
    frames(5);
    EXPECT_TRUE(burst.particles().empty());  // played on start only when built to
    EXPECT_EQ(cell.transform().local_scale, (platform::Vector3{1, 1, 1}));
}
