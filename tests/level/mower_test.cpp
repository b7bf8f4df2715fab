// The mower as the player steers it: how far the joystick must be pushed, which way a
// diagonal push goes, which cutter it carries, and how it turns and lands.
#include <gtest/gtest.h>

#include <algorithm>

#include "level/movePlayer.h"
#include "platform/effects.h"
#include "tests/support/game_fixture.h"

using platform::Vector2;
using platform::Vector3;
using test::GameFixture;
using test::Stick;

namespace {

// A plus sign: one free cell in each direction, walls beyond, and the start in the middle.
const std::vector<std::string> kPlus = {
    "#####", "##.##", "#.S.#", "##.##", "#####",
};

}  // namespace

class Mower : public GameFixture {
  protected:
    Mower() {
        draw_level(0, kPlus);
        play();
    }
    // Puts the mower back on the start cell by rebuilding the level.
    void restart() {
        restart_level();
        seconds(2.0);
    }
    // The cell step of one push: (0, 0) when the mower did not move.
    std::pair<int, int> step_of(Vector2 stick) {
        auto from = mower_cell();
        EXPECT_TRUE(from);
        if (!from) return {};
        push(stick);
        auto to = mower_cell();
        EXPECT_TRUE(to);
        if (!to) return {};
        return {to->first - from->first, to->second - from->second};
    }
};

TEST_F(Mower, TheStickMustBePushedBeyondTheDeadZone) {
    // The dead zone is 0.5 on each axis, and exactly 0.5 is not beyond it.
    struct Case {
        Vector2 stick;
        std::pair<int, int> step;
    };
    for (const Case& c :
         {Case{{0.45f, 0}, {0, 0}}, Case{{0.5f, 0}, {0, 0}}, Case{{0.55f, 0}, {1, 0}},
          Case{{-0.5f, 0}, {0, 0}}, Case{{-0.55f, 0}, {-1, 0}}, Case{{0, 0.5f}, {0, 0}},
          Case{{0, 0.55f}, {0, 1}}, Case{{0, -0.5f}, {0, 0}}, Case{{0, -0.55f}, {0, -1}},
          Case{{0.3f, -0.3f}, {0, 0}}}) {
        SCOPED_TRACE(testing::Message() << "stick " << c.stick.x << ", " << c.stick.y);
        EXPECT_EQ(step_of(c.stick), c.step);
        if (c.step != std::pair{0, 0}) restart();
    }
}

TEST_F(Mower, ADiagonalPushGoesLeftOrRightBeforeUpOrDown) {
    struct Case {
        Vector2 stick;
        std::pair<int, int> step;
    };
    for (const Case& c :
         {Case{{-0.6f, 0.9f}, {-1, 0}}, Case{{0.6f, 0.9f}, {1, 0}}, Case{{-0.6f, -0.9f}, {-1, 0}},
          Case{{0.7f, -0.7f}, {1, 0}}, Case{{0.3f, 0.9f}, {0, 1}}, Case{{-0.3f, -0.9f}, {0, -1}}}) {
        SCOPED_TRACE(testing::Message() << "stick " << c.stick.x << ", " << c.stick.y);
        EXPECT_EQ(step_of(c.stick), c.step);
        restart();
    }
}

TEST_F(Mower, ItCarriesTheStoredCutterOrTheFirstOne) {
    struct Case {
        std::optional<int> selected;  // "SelectedCharacter"; nothing: never chosen
        size_t blade;                 // the cutter it carries, as the shop numbers them
        bool refused;
    };
    for (const Case& c : {Case{{}, 0, false}, Case{3, 3, false}, Case{5, 5, false},
                          Case{6, 0, true}, Case{-1, 0, true}}) {
        SCOPED_TRACE(testing::Message() << "selected " << c.selected.value_or(0));
        if (c.selected) store().set_int("SelectedCharacter", *c.selected);
        log.clear();
        restart();
        ASSERT_TRUE(mower());
        const auto& models = mower()->get_component<level::movePlayer>()->blades;
        ASSERT_EQ(models.size(), 6u);  // one model per cutter of the shop
        std::vector<std::string> carried;
        for (size_t i = 0; i < mower()->child_count(); ++i)
            for (const platform::Prefab& m : models)
                if (mower()->child(i).name() == m.name) carried.push_back(m.name);
        EXPECT_EQ(carried, (std::vector<std::string>{models[c.blade].name}));
        std::string refusal = "movePlayer: no blade " + std::to_string(c.selected.value_or(0));
        EXPECT_EQ(log.contains(refusal), c.refused) << refusal;
        EXPECT_EQ(store().get_int("SelectedCharacter"), c.selected.value_or(0));  // kept
    }
}

TEST_F(Mower, ItFacesTheWayItSlidesAndLandsWithAPuffAndASquash) {
    struct Case {
        Vector2 stick;
        Vector3 facing;  // where the model's front points once the slide is over
    };
    for (const Case& c : {Case{{-1, 0}, {-1, 0, 0}}, Case{{1, 0}, {1, 0, 0}},
                          Case{{0, 1}, {0, 0, 1}}, Case{{0, -1}, {0, 0, -1}}}) {
        SCOPED_TRACE(testing::Message() << "stick " << c.stick.x << ", " << c.stick.y);
        ASSERT_TRUE(mower());
        EXPECT_FALSE(mower()->find_child("StopEffect"));
        ASSERT_TRUE(push(c.stick));
        auto front = [&] { return mower()->transform().rotation() * Vector3{0, 0, 1}; };
        Vector3 f = front();
        EXPECT_NEAR(f.x, c.facing.x, 0.02f);
        EXPECT_NEAR(f.y, 0, 0.02f);
        EXPECT_NEAR(f.z, c.facing.z, 0.02f);

        // The landing: a dust puff out of the mower's front where it stopped, against the
        // wall, and the mower squashed.
        platform::GameObject* puff = mower()->find_child("StopEffect");
        ASSERT_TRUE(puff);
        auto* dust = puff->get_component_in_children<platform::ParticleSystem>();
        ASSERT_TRUE(dust);
        ASSERT_FALSE(dust->particles().empty());
        Vector3 at = *mower_at();
        float ahead = 0;
        for (const platform::Particle& p : dust->particles()) {
            Vector3 off = p.position - at;
            EXPECT_LT(off.x * off.x + off.z * off.z, 1.0f);
            ahead += off.x * c.facing.x + off.z * c.facing.z;
        }
        EXPECT_GT(ahead / dust->particles().size(), 0.25f) << "the puff is not at the front";
        auto* squash = mower()->find_child("Body")->get_component<platform::Tween>();
        ASSERT_TRUE(squash);
        EXPECT_TRUE(squash->is_playing());

        // Against the wall now: a push that way does not slide, turn or land again.
        seconds(1.0);
        EXPECT_FALSE(mower()->find_child("StopEffect"));
        EXPECT_FALSE(push(c.stick));
        EXPECT_FALSE(mower()->find_child("StopEffect"));
        f = front();
        EXPECT_NEAR(f.x, c.facing.x, 0.02f);
        EXPECT_NEAR(f.z, c.facing.z, 0.02f);
        restart();
    }
}

TEST_F(Mower, MarksShowWhereItStandsUntilItsFirstSlideOnEveryBuild) {
    // The top of the tallest wall on show: the marks stand above it, so no wall hides them.
    float wall_top = 0;
    platform::GameObject* grid = active("LevelPaths");
    ASSERT_TRUE(grid);
    for (size_t i = 0; i < grid->child_count(); ++i)
        if (grid->child(i).active_in_hierarchy())
            for (auto* r : grid->child(i).get_components_in_children<platform::MeshRenderer>()) {
                float y = r->transform().position().y;
                if (!r->custom_mesh) {  // a unit mesh, scaled
                    wall_top = std::max(wall_top, y + r->transform().lossy_scale().y * 0.5f);
                    continue;
                }
                for (platform::Vector3 p : r->custom_mesh->positions)  // the walls, drawn as one
                    wall_top = std::max(wall_top, y + p.y * r->transform().lossy_scale().y);
            }
    ASSERT_GT(wall_top, 0.5f);
    for (int build = 0; build < 2; ++build) {
        SCOPED_TRACE(build == 0 ? "first build" : "after a restart");
        platform::GameObject* beacon = mower()->find_child("Beacon");
        ASSERT_TRUE(beacon && beacon->active_in_hierarchy());
        auto marks = beacon->get_components_in_children<platform::MeshRenderer>();
        ASSERT_FALSE(marks.empty());
        // Around the mower on all four sides, above the walls, and pulsing in and out.
        const Vector3 at = *mower_at();
        float spread_min = 1e9f, spread_max = 0;
        for (int f = 0; f < 60; ++f) {
            float left = 0, right = 0, near = 0, far = 0;
            for (auto* m : marks) {
                Vector3 p = m->transform().position() - at;
                EXPECT_GT(m->transform().position().y, wall_top);
                left = std::min(left, p.x), right = std::max(right, p.x);
                near = std::min(near, p.z), far = std::max(far, p.z);
            }
            EXPECT_LT(left, -0.4f);
            EXPECT_GT(right, 0.4f);
            EXPECT_LT(near, -0.4f);
            EXPECT_GT(far, 0.4f);
            spread_min = std::min(spread_min, right - left);
            spread_max = std::max(spread_max, right - left);
            frames(1);
        }
        EXPECT_GT(spread_max - spread_min, 0.1f);
        // The first slide takes them away, and they stay away while it stands still.
        ASSERT_TRUE(push(Stick::Right));
        seconds(1.0);
        EXPECT_FALSE(mower()->find_child("Beacon")->active_in_hierarchy());
        ASSERT_TRUE(push(Stick::Left));
        EXPECT_FALSE(mower()->find_child("Beacon")->active_in_hierarchy());
        restart();
    }
}
