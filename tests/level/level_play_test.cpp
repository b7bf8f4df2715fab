// Level play through the real scene: the road of a level, the slide rules as the mower
// meets them, random mode, colour pairs and the win's rules.
#include <gtest/gtest.h>

#include "level/MaterialController.h"
#include "tests/support/game_fixture.h"

using frontend::UI_Manager;
using platform::Key;
using test::GameFixture;

TEST_F(GameFixture, TheRoadOfTheFirstLevel) {
    ASSERT_TRUE(level::LevelPaths::instance);
    EXPECT_EQ(lp().lvltext->text, "Level : 1");
    EXPECT_TRUE(active("MainMenu"));
    EXPECT_FALSE(active("Hud"));
    EXPECT_EQ(lp().lvls.size(), 250u);

    click("PlayButton");
    EXPECT_FALSE(active("MainMenu"));
    EXPECT_TRUE(active("Loading"));
    EXPECT_TRUE(lp().cameraInTransition);
    seconds(1.0);
    EXPECT_FALSE(active("Loading"));
    EXPECT_TRUE(active("Hud"));
    seconds(1.0);
    EXPECT_FALSE(lp().cameraInTransition);
    EXPECT_EQ(lp().cam->transform().position(), lp().StartingT);  // the swing came back

    // Level 0: a column of three cells, the mower at the bottom.
    ASSERT_TRUE(mower());
    EXPECT_EQ(uncut(), 2);  // the start cell is cut where the mower appears
    EXPECT_FALSE(active("WinPanel"));
    push(Key::Up);
    frames(2);
    EXPECT_TRUE(active("WinPanel"));
    EXPECT_FALSE(lp().playerInHeir);  // the mower goes at the win
    // Nothing is paid or counted until the player continues.
    EXPECT_EQ(store().get_int("levelreward"), 0);
    EXPECT_EQ(store().get_int("savelevel"), 0);
    EXPECT_FALSE(lp().gameplaybtns[0]->get_component<platform::Button>()->is_interactable);

    click("ContinueButton");
    EXPECT_EQ(store().get_int("levelreward"), 100);
    EXPECT_EQ(store().get_int("savelevel"), 1);
    frames(3);
    EXPECT_FALSE(active("WinPanel"));
    // Still locked until the next level is actually built (the request unlocks them, but
    // the completion check locks them again every frame until the old grass is gone).
    EXPECT_FALSE(lp().gameplaybtns[0]->get_component<platform::Button>()->is_interactable);
    seconds(0.7);
    EXPECT_TRUE(lp().gameplaybtns[0]->get_component<platform::Button>()->is_interactable);
    EXPECT_EQ(lp().lvltext->text, "Level : 2");
    EXPECT_TRUE(mower());
    EXPECT_EQ(uncut(), 4);
}

TEST_F(GameFixture, SlidesFollowTheRayRules) {
    // Nine free cells to the right of the start; ten above it.
    draw_level(0, {
                      "############",
                      "#.##########",
                      "#.##########",
                      "#.##########",
                      "#.##########",
                      "#.##########",
                      "#.##########",
                      "#.##########",
                      "#.##########",
                      "#.##########",
                      "#.##########",
                      "#S.........#",
                      "############",
                  });
    play();
    level::movePlayer* m = mower();
    ASSERT_TRUE(m);
    platform::Vector3 start = m->transform().position();
    EXPECT_EQ(start, (platform::Vector3{0.5f, 0.5f, 0.5f}));

    push(Key::Up);  // the wall above is at 10.5: out of reach, nothing happens
    EXPECT_EQ(m->transform().position(), start);
    EXPECT_FALSE(m->hit);

    platform::Input::of(engine).press(Key::Right);
    frames(1);
    platform::Input::of(engine).release(Key::Right);
    ASSERT_TRUE(m->hit);
    EXPECT_FLOAT_EQ(m->hit->distance, 9.5f);
    EXPECT_FLOAT_EQ(m->finalTime, 0.475f);
    EXPECT_FALSE(m->stationary);
    seconds(0.5);
    EXPECT_TRUE(m->stationary);
    EXPECT_EQ(m->transform().position(), (start + platform::Vector3{9, 0, 0}));
}

TEST_F(GameFixture, EveryCellOfALongSlideIsCutAtTenFramesPerSecond) {
    draw_level(0, {"###########", "#S........#", "###########"});
    play();
    ASSERT_EQ(uncut(), 8);
    push(Key::Right, 0.1f);  // ten frames a second: the mower jumps cells per frame
    EXPECT_EQ(uncut(), 0);
    frames(2, 0.1f);
    EXPECT_TRUE(active("WinPanel"));
}

TEST_F(GameFixture, RandomModeFromLevel200UsesOneIndexForLevelAndView) {
    store().set_int("savelevel", 199);
    play();
    EXPECT_EQ(lp().lvl, lp().lvls[199]);
    EXPECT_FLOAT_EQ(lp().cam->field_of_view, float(lp().fovValues[199]));
    EXPECT_EQ(lp().lvltext->text, "Level : 200");

    for (int round = 0; round < 5; ++round) {
        store().set_int("savelevel", 200);
        lp().count = 200;
        lp().create_lvl();
        seconds(2.0);
        int drawn = lp().storeLvlNumber;
        EXPECT_GE(drawn, 100);
        EXPECT_LE(drawn, 248);  // the last level is never drawn
        EXPECT_EQ(lp().lvl, lp().lvls[drawn]);
        EXPECT_FLOAT_EQ(lp().cam->field_of_view, float(lp().fovValues[drawn]));
        EXPECT_EQ(lp().lvltext->text, "Level : 201");

        lp().lvlrestartedcheck = true;  // a restart keeps the drawn level
        lp().create_lvl();
        EXPECT_FALSE(lp().lvlrestartedcheck);
        seconds(2.0);
        EXPECT_EQ(lp().storeLvlNumber, drawn);
        EXPECT_EQ(lp().lvl, lp().lvls[drawn]);
    }
}

TEST_F(GameFixture, ABuildAskedForDuringASwingBuildsNothing) {
    play();
    platform::Ref<platform::GameObject> first_grass = lp().GrassChildOf;
    frames(30);  // the skip button has not been shown yet
    lp().create_lvl();
    ASSERT_TRUE(lp().cameraInTransition);
    lp().create_lvl();  // during the swing: no second build
    seconds(2.0);
    EXPECT_FALSE(lp().cameraInTransition);
    platform::Ref<platform::GameObject> second_grass = lp().GrassChildOf;
    EXPECT_FALSE(first_grass);
    // One rebuild happened (the first request); the second one changed nothing more.
    EXPECT_TRUE(second_grass);
    EXPECT_EQ(engine.find_objects_of_type<level::movePlayer>().size(), 1u);
    EXPECT_FALSE(active("SkipButton"));
    seconds(5.0);
    EXPECT_TRUE(active("SkipButton"));  // five seconds after the request
}

TEST_F(GameFixture, ColourPairsSkipTheFirstTwelveAndNeverRepeat) {
    level::MaterialController& mc = *level::MaterialController::find();
    ASSERT_GE(mc.colors.size(), 20u);
    int previous = mc.colorIndex;
    bool saw_a = false, saw_b = false;
    for (int i = 0; i < 400; ++i) {
        mc.SetNewColorCombo();
        EXPECT_GE(mc.colorIndex, 12);
        EXPECT_LT(mc.colorIndex, static_cast<int>(mc.colors.size()));
        EXPECT_NE(mc.colorIndex, previous);
        EXPECT_EQ(mc.previousColorIndex, previous);
        const level::ColorCombo& pair = mc.colors[mc.colorIndex];
        EXPECT_EQ(mc.BubbleColor(), mc.isUsingA ? pair.colorA : pair.colorB);
        EXPECT_EQ(mc.PlayerColor(), mc.isUsingA ? pair.colorB : pair.colorA);
        (mc.isUsingA ? saw_a : saw_b) = true;
        previous = mc.colorIndex;
    }
    EXPECT_TRUE(saw_a && saw_b);

    // Grass is painted in the grass colour; a cut cell fades to the mower's colour.
    play();
    auto cells = lp().GrassChildOf->get_components_in_children<level::BubblePop>();
    ASSERT_FALSE(cells.empty());
    level::BubblePop* cut = nullptr;
    for (auto* c : cells) {
        if (!c->popped) {
            EXPECT_EQ(c->meshRenderers[0]->drawn_material().color(), mc.BubbleColor());
        } else {
            cut = c;
        }
    }
    ASSERT_TRUE(cut);  // the start cell
    seconds(0.5);
    EXPECT_EQ(cut->meshRenderers[0]->drawn_material().color(), mc.PlayerColor());
    EXPECT_FALSE(cut->bubble->active_self());
    EXPECT_EQ(engine.device().vibrations().size(), 1u);
}

TEST_F(GameFixture, AnUnreadableLevelImageLeavesTheWallGrid) {
    lp().lvls[0] = nullptr;
    play();
    EXPECT_TRUE(log.contains("level 0: no readable level image"));
    EXPECT_FALSE(lp().playerInHeir);
    for (auto& column : lp().Matrix)
        for (auto& cube : column)
            EXPECT_TRUE(cube->active_self());
}

TEST(UiManagerReferences, FirstStaysUntilGoneLastIsCurrent) {
    platform::Engine e;
    auto& a = platform::GameObject::create("A").add_component<UI_Manager>();
    auto& b = platform::GameObject::create("B").add_component<UI_Manager>();
    EXPECT_EQ(UI_Manager::instance.get(), &b);
    EXPECT_EQ(UI_Manager::uimanager_instance.get(), &a);
    e.destroy(a.game_object());
    e.step(1.0f / 60);
    auto& c = platform::GameObject::create("C").add_component<UI_Manager>();
    EXPECT_EQ(UI_Manager::instance.get(), &c);
    EXPECT_EQ(UI_Manager::uimanager_instance.get(), &c);
}
