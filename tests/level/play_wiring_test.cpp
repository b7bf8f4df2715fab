// The real play scene's wiring and exposed values: the HUD's buttons reach UI_Manager by
// name through the pointer, and what a QA script reads by name follows the game.
#include <gtest/gtest.h>

#include "level/MaterialController.h"
#include "platform/inspect.h"
#include "tests/support/game_fixture.h"

using platform::Key;
using test::GameFixture;

namespace {

class PlayValues : public GameFixture {
  protected:
    // The value as a script reads it; a failed read is a failure of the test.
    std::string value(const std::string& object, const std::string& field) {
        platform::GameObject* o = engine.find(object);
        if (!o) {
            ADD_FAILURE() << object << " is not active";
            return {};
        }
        std::string error;
        std::optional<std::string> v = platform::read_value(*o, field, error);
        if (!v) ADD_FAILURE() << error;
        return v.value_or("");
    }
    // An L of four cells: up two from the start, then right two.
    void draw_l() {
        draw_level(0, {
                          "#####",
                          "#...#",
                          "#.###",
                          "#S###",
                          "#####",
                      });
    }
};

}  // namespace

TEST_F(PlayValues, RestartAndHomeReachTheirHandlers) {
    draw_l();
    play();
    ASSERT_EQ(grass_left(), 4);
    push(test::Stick::Up);
    ASSERT_EQ(grass_left(), 2);

    restart_level();
    EXPECT_EQ(value("LevelPaths", "cameraInTransition"), "true");
    seconds(2.0);
    EXPECT_EQ(grass_left(), 4);  // the same level, built again
    EXPECT_EQ(value("LevelPaths", "count"), "0");

    lp().cam->field_of_view = 70;
    click("HomeButton");
    EXPECT_TRUE(active("MainMenu"));
    EXPECT_FALSE(active("Hud"));
    EXPECT_EQ(value("LevelPaths", "gamestarted"), "false");
    EXPECT_EQ(value("Main Camera", "field_of_view"), "55");
    EXPECT_EQ(log.errors(), 0);
}

TEST_F(PlayValues, ExposedValuesFollowTheGame) {
    EXPECT_EQ(value("LevelPaths", "gamestarted"), "false");
    EXPECT_EQ(value("LevelPaths", "count"), "0");
    EXPECT_EQ(value("LevelPaths", "storeLvlNumber"), "0");

    click("PlayButton");
    EXPECT_EQ(value("LevelPaths", "gamestarted"), "true");
    EXPECT_EQ(value("LevelPaths", "cameraInTransition"), "true");
    seconds(2.0);
    EXPECT_EQ(value("LevelPaths", "cameraInTransition"), "false");
    EXPECT_EQ(value("Main Camera", "field_of_view"), std::to_string(lp().fovValues[0]));
    EXPECT_EQ(value("Main Camera", "position"),
              platform::format_value(lp().StartingT));  // the swing came back

    // The pair a tester reads is the one on screen: grass in one colour, mower in the other.
    auto* mc = level::MaterialController::find();
    ASSERT_TRUE(mc);
    int pair = std::stoi(value("MaterialController", "colorIndex"));
    ASSERT_GE(pair, 12);
    ASSERT_LT(pair, static_cast<int>(mc->colors.size()));
    bool a = value("MaterialController", "isUsingA") == "true";
    const level::ColorCombo& combo = mc->colors[pair];
    level::BubblePop* uncut_cell = nullptr;
    for (auto* b : lp().GrassChildOf->get_components_in_children<level::BubblePop>())
        if (!b->popped) uncut_cell = b;
    ASSERT_TRUE(uncut_cell);
    platform::GameObject* tile = uncut_cell->game_object().find_child("Tile");
    ASSERT_TRUE(tile);
    EXPECT_EQ(tile->get_component<platform::MeshRenderer>()->material().color(),
              a ? combo.colorA : combo.colorB);
    platform::GameObject* body = active("Player")->find_child("Body");
    EXPECT_EQ(body->get_component<platform::MeshRenderer>()->material().color(),
              a ? combo.colorB : combo.colorA);

    // The mower is at rest, slides, and rests again where the win is.
    EXPECT_EQ(value("Player", "stationary"), "true");
    platform::Input& in = platform::Input::of(engine);
    in.press(Key::Up);
    frames(2);
    in.release(Key::Up);
    EXPECT_EQ(value("Player", "stationary"), "false");
    seconds(1.0);
    ASSERT_TRUE(active("WinPanel"));

    click("ContinueButton");
    seconds(1.0);
    EXPECT_EQ(value("LevelPaths", "count"), "1");
    EXPECT_NE(std::stoi(value("MaterialController", "colorIndex")), pair);  // a fresh pair
}
