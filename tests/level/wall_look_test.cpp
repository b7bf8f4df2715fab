// The walls around a level's maze recede: through the real play scene, the wall cubes next
// to grass stand full height in the maze's colour, those farther out are lower and darker,
// and a level built over a bigger or a smaller one gets its own look on every cube, with
// every collider as it was. The looks are read off the meshes the walls are drawn with: one
// top over each cube on show, none over grass.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <set>

#include "platform/physics.h"
#include "tests/support/game_fixture.h"

using platform::Color;
using test::GameFixture;

namespace {

using Cell = std::pair<int, int>;

// A room of grass `w` by `h` cells with its corner at (1, 1) and the start in that corner.
std::vector<std::string> room(int w, int h) {
    std::vector<std::string> rows(h + 2, std::string(w + 2, '#'));
    for (int y = 1; y <= h; ++y)
        for (int x = 1; x <= w; ++x)
            rows[h + 1 - y][x] = x == 1 && y == 1 ? 'S' : '.';
    return rows;
}

float brightness(Color c) {
    return 0.3f * c.r + 0.59f * c.g + 0.11f * c.b;
}

struct Board {
    const char* name;
    int w, h;                             // the room's grass
    std::vector<Cell> standing, receded;  // cells looked at by hand
};

}  // namespace

class WallLook : public GameFixture {
  protected:
    // What is drawn over a cell: the top of a wall (its height and colour), from one look.
    struct Top {
        float height = 0;
        Color color;
        int looks = 0;  // how many looks draw a top there: one at most
    };
    struct Cube {
        platform::GameObject* object;
        Top look;
    };
    // The tops the walls' meshes draw, by grid cell (cell (c, r) spans x c-1..c, z r-1..r).
    std::map<Cell, Top> tops() {
        std::map<Cell, Top> out;
        for (int k = 0;; ++k) {
            platform::GameObject* o = active("WallLook" + std::to_string(k));
            if (!o) break;
            auto* r = o->get_component<platform::MeshRenderer>();
            if (!r || !r->enabled() || !r->custom_mesh) continue;
            const platform::MeshData& m = *r->custom_mesh;
            std::set<Cell> seen;
            for (size_t t = 0; t + 2 < m.indices.size(); t += 3) {
                platform::Vector3 centre;
                bool flat = true;
                for (int v = 0; v < 3; ++v) {
                    centre += m.positions[m.indices[t + v]] * (1.0f / 3);
                    flat = flat && m.normals[m.indices[t + v]].y > 0.99f;
                }
                if (!flat) continue;
                centre += o->transform().position();
                Cell c{static_cast<int>(std::floor(centre.x + 1)),
                       static_cast<int>(std::floor(centre.z + 1))};
                Top& top = out[c];
                if (seen.insert(c).second) ++top.looks;
                top.height = std::max(top.height, centre.y);
                top.color = r->drawn_material().color();
            }
        }
        return out;
    }
    // The wall cubes on show, by grid cell, with the top drawn over each.
    std::map<Cell, Cube> cubes() {
        std::map<Cell, Cube> out;
        platform::GameObject* grid = active("LevelPaths");
        if (!grid) return out;
        const std::map<Cell, Top> drawn = tops();
        for (size_t i = 0; i < grid->child_count(); ++i) {
            platform::GameObject& c = grid->child(i);
            if (c.name() != "Cube" || !c.active_in_hierarchy()) continue;
            platform::Vector3 p = c.transform().position();
            Cell at{static_cast<int>(std::lround(p.x)), static_cast<int>(std::lround(p.z))};
            auto top = drawn.find(at);
            out[at] = {&c, top == drawn.end() ? Top{} : top->second};
        }
        return out;
    }
    std::set<Cell> grass() {
        std::set<Cell> out;
        for (platform::GameObject* g : grass_cells()) {
            platform::Vector3 p = g->transform().position();
            out.insert({static_cast<int>(std::lround(p.x)), static_cast<int>(std::lround(p.z))});
        }
        return out;
    }
    // Whether grass lies within `n` cells of `c`, a diagonal step counting as one.
    static bool grass_within(const std::set<Cell>& g, Cell c, int n) {
        for (Cell x : g)
            if (std::abs(x.first - c.first) <= n && std::abs(x.second - c.second) <= n) return true;
        return false;
    }
};

TEST_F(WallLook, TheMazeStandsAndTheSurroundRecedesOnEveryBuild) {
    const Board boards[] = {
        {"big", 10, 8, {{11, 9}, {0, 0}, {11, 0}, {5, 9}}, {{15, 20}, {19, 29}, {14, 3}}},
        {"small over big", 3, 2, {{4, 3}, {0, 3}, {4, 0}}, {{11, 9}, {6, 5}, {15, 20}}},
        {"big over small", 10, 8, {{11, 9}, {5, 9}}, {{15, 20}, {19, 0}}},
        {"one cell", 1, 1, {{2, 2}, {0, 1}}, {{4, 4}, {11, 9}}},
    };
    std::optional<Color> maze_colour;
    std::optional<float> maze_height;
    std::optional<platform::Vector3> collider_centre, collider_size;
    bool first = true;
    for (const Board& b : boards) {
        SCOPED_TRACE(b.name);
        draw_level(0, room(b.w, b.h));
        if (first)
            play();
        else
            restart_level(), seconds(2.0);
        first = false;
        ASSERT_EQ(grass().size(), static_cast<size_t>(b.w * b.h));
        std::map<Cell, Cube> all = cubes();
        ASSERT_EQ(all.size(), 20u * 30u - b.w * b.h);
        if (!maze_colour) {
            const Cube& c = all.at(b.standing.front());
            maze_colour = c.look.color;
            maze_height = c.look.height;
            EXPECT_GT(*maze_height, 0.5f);
        }
        auto standing = [&](const Cube& c) {
            return c.look.looks == 1 && c.look.color == *maze_colour &&
                   c.look.height == *maze_height;
        };
        auto receded = [&](const Cube& c) {
            return c.look.looks == 1 && c.look.height > 0 && c.look.height < *maze_height * 0.6f &&
                   brightness(c.look.color) < brightness(*maze_colour);
        };
        for (Cell c : b.standing)
            EXPECT_TRUE(standing(all.at(c))) << c.first << "," << c.second;
        for (Cell c : b.receded)
            EXPECT_TRUE(receded(all.at(c))) << c.first << "," << c.second;
        const std::set<Cell> g = grass();
        // Nothing of the walls over grass: the last level's walls are gone with it.
        for (const auto& [cell, top] : tops())
            if (!all.count(cell))
                ADD_FAILURE() << "a wall drawn at " << cell.first << "," << cell.second;
        int surround = 0;
        for (const auto& [cell, cube] : all) {
            if (grass_within(g, cell, 1)) {
                EXPECT_TRUE(standing(cube)) << "maze wall " << cell.first << "," << cell.second;
            } else if (!grass_within(g, cell, 2)) {
                EXPECT_TRUE(receded(cube)) << "surround " << cell.first << "," << cell.second;
                ++surround;
            }
            // The colliders are the template's on every cube, whatever it looks like.
            auto* box = cube.object->get_component<platform::BoxCollider>();
            ASSERT_TRUE(box && box->enabled());
            if (!collider_centre) collider_centre = box->center, collider_size = box->size;
            EXPECT_EQ(box->center, *collider_centre);
            EXPECT_EQ(box->size, *collider_size);
        }
        EXPECT_GT(surround, 300);
    }
}
