// One table of small boards, each played twice: through the pure sliding model the solver
// and the level tool use, and by pushing the joystick in the real scene. Both must agree
// with the table, which is the claim that the model mirrors the game.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "level/SlideModel.h"
#include "tests/support/game_fixture.h"

using level::Dir;
using test::GameFixture;
using test::Stick;

namespace {

struct SlideCase {
    const char* what;
    std::vector<std::string> rows;  // drawn from the grid's bottom-left corner
    Dir dir;
    std::optional<int> length;  // cells moved; nothing when no wall is within reach
};

const SlideCase kCases[] = {
    {"nine free cells: the wall at 9.5 is in reach", {"#S.........#"}, Dir::Right, 9},
    {"ten free cells: the wall at 10.5 is out of reach", {"#S..........#"}, Dir::Right, {}},
    {"five free cells", {"#S.....#"}, Dir::Right, 5},
    {"a wall right beside: a slide of nothing", {"#S.....#"}, Dir::Left, 0},
    {"the first wall stops it", {"#S..#...#"}, Dir::Right, 2},
    {"up a column", {"###", "#.#", "#.#", "#.#", "#S#", "###"}, Dir::Up, 3},
    {"down a column", {"###", "#S#", "#.#", "#.#", "###"}, Dir::Down, 2},
    {"no cube beyond the grid's edge", {"#################S.."}, Dir::Right, {}},
};

// The board as a level image on the scene's 20 x 30 grid, with one grass cell far from the
// drawing so that no slide of the table wins the level.
std::shared_ptr<platform::Texture> board_image(const std::vector<std::string>& rows) {
    auto img = test::level_drawing(rows);
    auto full = std::make_shared<platform::Texture>(20, 30, platform::Color{0.2f, 0.4f, 0.2f, 1});
    for (int x = 0; x < img->width(); ++x)
        for (int y = 0; y < img->height(); ++y)
            full->set_pixel(x, y, img->pixel(x, y));
    full->set_pixel(10, 25, platform::Color::white());
    return full;
}

Stick stick_for(Dir d) {
    switch (d) {
        case Dir::Left:
            return Stick::Left;
        case Dir::Right:
            return Stick::Right;
        case Dir::Up:
            return Stick::Up;
        case Dir::Down:
            return Stick::Down;
    }
    return Stick::Left;
}

}  // namespace

TEST_F(GameFixture, TheModelAndTheSceneSlideAlike) {
    bool first = true;
    for (const SlideCase& c : kCases) {
        SCOPED_TRACE(c.what);
        auto img = board_image(c.rows);

        // The pure model, on the very image the scene builds.
        std::string error;
        auto model = level::SlideModel::from_texture(*img, 20, 30, error);
        ASSERT_TRUE(model) << error;
        auto slide = model->slide(model->start(), c.dir);
        ASSERT_EQ(slide.has_value(), c.length.has_value());
        if (slide) {
            EXPECT_EQ(slide->length, *c.length);
        }

        // The scene: build the board, push the joystick once and watch the mower.
        lp().lvls[0] = img;
        if (first)
            click("PlayButton");
        else
            restart_level();
        first = false;
        seconds(2.0);
        ASSERT_TRUE(mower_cell());
        ASSERT_EQ(mower_cell()->first, model->start().x);
        ASSERT_EQ(mower_cell()->second, model->start().y);
        const platform::Vector3 from = *mower_at();

        // Push once; as soon as the mower moves, drag the handle the other way. That is
        // ignored while the slide runs and taken on the frame after it ends, so the mower
        // turns back exactly one frame after the slide is over.
        const platform::Vector2 v = test::stick_value(stick_for(c.dir));
        const platform::Vector3 along{v.x, 0, v.y};
        hold_stick(v);
        double started = -1, back = -1;
        float farthest = 0, previous = 0;
        for (int i = 0; i < 60 && back < 0; ++i) {
            frames(1);
            float d = platform::Vector3::dot(*mower_at() - from, along);
            if (started < 0 && std::fabs(d) > 1e-4f) {
                started = engine.clock().time();
                move_stick({-v.x, -v.y});
            }
            if (started >= 0 && d < previous - 1e-4f) back = engine.clock().time();
            farthest = std::max(farthest, d);
            previous = d;
        }
        release_stick();
        EXPECT_EQ(std::lround(farthest), c.length.value_or(0));
        if (slide && slide->length > 0) {
            EXPECT_NEAR(from.x + along.x * slide->length, slide->to.x - 0.5f, 1e-4);
            EXPECT_NEAR(from.z + along.z * slide->length, slide->to.y - 0.5f, 1e-4);
            // A slide is given 0.05 s per unit of ray distance (the wall is hit at length
            // + 0.5) and is over by then, to the frame. Each frame closes the curve's share
            // of the remaining way, so a long slide comes to rest somewhat sooner.
            ASSERT_GT(back, 0) << "the mower never turned back";
            double given = (slide->length + 0.5) * 0.05 + 1.0 / 60;
            EXPECT_LT(back - started, given + 1.0 / 60);
            EXPECT_GT(back - started, 0.6 * given);
        }
    }
}
