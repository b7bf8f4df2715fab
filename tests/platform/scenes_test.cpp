// Scene list, loads at the end of the frame, background loads with held activation, and
// objects that survive loads.
#include <gtest/gtest.h>

#include "platform/engine.h"
#include "tests/platform/probe.h"

using platform::GameObject;
using test::EngineTest;
using test::Probe;
using Journal = std::vector<std::string>;

// Fixture with two small scenes, each holding one object whose Probe writes its lifecycle calls to
// a journal under a short label.
class ScenesTest : public EngineTest {
  protected:
    ScenesTest() {
        engine.add_scene("Splash", [] { GameObject::create("Logo").add_component<Probe>("logo"); });
        engine.add_scene("GamePlay",
                         [] { GameObject::create("Board").add_component<Probe>("board"); });
        // Positions follow the order of the add_scene calls, so 0 is Splash and 1 is GamePlay.
        engine.open_scene_now(0);
        frames(1);
        // Drops what Logo logged while starting, so a test's journal begins with its own frames.
        take_journal();
    }
};

TEST_F(ScenesTest, LoadByNameOrPositionAtEndOfFrame) {
    EXPECT_EQ(engine.active_scene().name, "Splash");
    ASSERT_TRUE(engine.load_scene("GamePlay"));
    EXPECT_EQ(engine.active_scene().name, "Splash");  // not yet
    frames(1);
    EXPECT_EQ(engine.active_scene().name, "GamePlay");
    EXPECT_EQ(engine.active_scene().index, 1);
    // Logo still gets its update in the frame that asked for the load, and is fully torn down
    // before Board wakes. Board has no update yet because it appears only once that frame's
    // updates are over.
    EXPECT_EQ(take_journal(), (Journal{"logo update", "logo on_disable", "logo on_destroy",
                                       "board awake", "board on_enable"}));
    EXPECT_EQ(GameObject::find("Logo"), nullptr);

    ASSERT_TRUE(engine.load_scene(0));
    frames(1);
    EXPECT_EQ(engine.active_scene().name, "Splash");

    EXPECT_FALSE(engine.load_scene("Nowhere"));
    // Only positions 0 and 1 exist. This refusal and the unknown name above log one error each,
    // hence the 2 below, and Splash stays active.
    EXPECT_FALSE(engine.load_scene(7));
    frames(1);
    EXPECT_EQ(engine.active_scene().name, "Splash");
    EXPECT_EQ(log.errors(), 2);
}

TEST_F(ScenesTest, BackgroundLoadHoldsAtNineTenthsUntilAllowed) {
    auto load = engine.load_scene_async("GamePlay");
    ASSERT_TRUE(load);
    load->allow_scene_activation = false;
    EXPECT_LT(load->progress(), 0.9f);
    // Thirty frames show that the load waits at 0.9 for as long as the flag is false, not just for
    // one frame.
    for (int i = 0; i < 30; ++i) {
        frames(1);
        EXPECT_FLOAT_EQ(load->progress(), 0.9f);
        EXPECT_FALSE(load->is_done());
        EXPECT_EQ(engine.active_scene().name, "Splash");
    }
    load->allow_scene_activation = true;
    frames(1);
    EXPECT_TRUE(load->is_done());
    EXPECT_FLOAT_EQ(load->progress(), 1.0f);
    EXPECT_EQ(engine.active_scene().name, "GamePlay");
    EXPECT_NE(GameObject::find("Board"), nullptr);
    EXPECT_EQ(engine.load_scene_async("Nowhere"), nullptr);
}

TEST_F(ScenesTest, SurvivorsAreKeptAcrossLoads) {
    GameObject& sdk = GameObject::create("SDKManager");
    GameObject& child = GameObject::create("child", &sdk);
    // The flag is set on the child, yet the root reports it too, so setting it anywhere in a
    // hierarchy must reach the root.
    child.set_survives_load();  // keeps the whole root hierarchy
    sdk.add_component<Probe>("sdk");
    EXPECT_TRUE(sdk.survives_load());
    platform::Ref<GameObject> ref = sdk;

    engine.load_scene("GamePlay");
    frames(2);
    EXPECT_TRUE(ref);
    EXPECT_EQ(GameObject::find("SDKManager"), &sdk);
    EXPECT_EQ(GameObject::find("Logo"), nullptr);
    Journal j = take_journal();
    EXPECT_EQ(std::count(j.begin(), j.end(), "sdk on_destroy"), 0);
    // One update comes from the frame that swaps scenes and one from the first frame in GamePlay,
    // so the swap costs the survivor no update.
    EXPECT_EQ(std::count(j.begin(), j.end(), "sdk update"), 2);
}
