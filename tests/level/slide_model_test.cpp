// The level image rules and the solver, on boards drawn as text (the sliding rule itself is
// the table of slide_rules_test.cpp, run through this model and the scene alike).
#include <gtest/gtest.h>

#include "level/SlideModel.h"
#include "platform/texture.h"

using level::Cell;
using level::Dir;
using level::SlideModel;

namespace {

// Rows top first, as drawn: '#' wall, '.' grass, 'S' start; the grid is the drawing's size
// unless given, and cells beyond the drawing stay walls.
SlideModel board(std::vector<std::string> rows, int grid_w = 0, int grid_h = 0) {
    int h = static_cast<int>(rows.size()), w = static_cast<int>(rows[0].size());
    SlideModel m(grid_w ? grid_w : w, grid_h ? grid_h : h);
    for (int r = 0; r < h; ++r)
        for (int x = 0; x < w; ++x) {
            char c = rows[r][x];
            Cell cell{x, h - 1 - r};
            if (c != '#') m.set_grass(cell, true);
            if (c == 'S') m.set_start(cell);
        }
    return m;
}

}  // namespace

TEST(SlideModel, ImageRulesMatchTheLevelBuilder) {
    platform::Texture img(4, 3, {0.2f, 0.2f, 0.2f, 1});
    img.set_pixel(0, 0, platform::Color::red());
    img.set_pixel(1, 0, platform::Color::white());
    img.set_pixel(2, 0, {1, 1, 1, 0.5f});   // not white: a wall
    img.set_pixel(3, 0, {0.99f, 0, 0, 1});  // not red: a wall
    std::string error;
    auto m = SlideModel::from_texture(img, 6, 5, error);
    ASSERT_TRUE(m) << error;
    EXPECT_EQ(m->start(), (Cell{0, 0}));
    EXPECT_EQ(m->grass_count(), 2);
    EXPECT_TRUE(m->wall({2, 0}));
    EXPECT_TRUE(m->wall({3, 0}));
    EXPECT_TRUE(m->wall({5, 4}));   // inside the grid, outside the image
    EXPECT_FALSE(m->wall({6, 0}));  // outside the grid

    EXPECT_FALSE(SlideModel::from_texture(img, 3, 5, error));
    EXPECT_NE(error.find("larger than"), std::string::npos);
    img.set_pixel(1, 1, platform::Color::red());
    EXPECT_FALSE(SlideModel::from_texture(img, 6, 5, error));
    EXPECT_NE(error.find("2 red pixels"), std::string::npos);
}

TEST(Solver, FindsTheOrderThatMattersAndReplayChecksIt) {
    // From S, going up first strands the mower in the top-left pocket: the right arm must be
    // cut before that (the pocket's only exit leads back down the column).
    SlideModel m = board({
        "#######",
        "#...###",
        "#.#####",
        "#S....#",
        "#.###.#",
        "#######",
    });
    level::SolveStats stats;
    auto s = level::solve(m, &stats);
    ASSERT_TRUE(s);
    EXPECT_EQ(level::replay(m, s->moves), 0);
    EXPECT_GT(stats.stops, 3);
    EXPECT_GT(level::replay(m, {Dir::Up}), 0);                 // one slide leaves grass
    EXPECT_GT(level::replay(m, {Dir::Right, Dir::Right}), 0);  // the second push moves nothing
    SlideModel open = board({"S...."});
    EXPECT_EQ(level::replay(open, {Dir::Right}), -1);  // no wall in reach: not a slide
}

TEST(Solver, ReportsBoardsThatCannotBeFinished) {
    // The single cell at the right end of the lower row is never passed over.
    SlideModel m = board({
        "######",
        "#S...#",
        "####.#",
        "##.###",
        "######",
    });
    EXPECT_FALSE(level::solve(m));
}
