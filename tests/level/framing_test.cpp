// Every shipped level is framed in the screen's free area, on every shape of screen from a
// tablet's to a tall phone's: each level is built in the real play scene, the camera's swing
// is waited out, and its maze (the grass and the ring of walls around it) is projected
// through the real camera onto the screen, where it must lie whole between the HUD's controls
// at the top and those at the bottom (the first level's swipe hint among them while it
// shows), and in the middle of that area both ways.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "platform/math.h"
#include "tests/support/game_fixture.h"

namespace {

using platform::Rect;
using platform::Vector2;
using platform::Vector3;

struct ScreenSize {
    int width, height;
    bool phone_edges = false;  // with a phone's status bar and home indicator kept clear
};

// The HUD's controls at the top of the screen during play, and those at the bottom.
const std::vector<std::string> kTopControls = {"RestartButton", "HomeButton", "SettingsButton",
                                               "LevelBadge", "HudCoinChip"};
const std::vector<std::string> kBottomControls = {"SkipButton"};

class Framing : public test::GameFixture, public ::testing::WithParamInterface<ScreenSize> {
  protected:
    // A control's rectangle in screen pixels, origin top left (as screen_center gives).
    Rect screen_rect(const std::string& name) {
        platform::GameObject* o = engine.find(name);
        EXPECT_TRUE(o) << "no " << name;
        if (!o) return {};
        float s = o->get_component_in_parent<platform::Canvas>()->scale();
        Rect r = platform::ui_rect(*o);
        float h = static_cast<float>(engine.display().height());
        return {{r.min.x * s, h - r.max.y * s}, {r.max.x * s, h - r.min.y * s}};
    }

    // The screen rectangle the maze on show covers: the box of its grass cells grown by the
    // ring of walls around them, from the ground to the walls' tops (a cell's visual sits half
    // a cell back on x and z from the object's position), projected through the play camera
    // as it stands.
    Rect maze_on_screen() {
        platform::Camera& cam = camera();
        float w = static_cast<float>(engine.display().width());
        float h = static_cast<float>(engine.display().height());
        platform::Matrix4 vp =
            platform::Matrix4::perspective(cam.field_of_view, w / h, cam.near_plane,
                                           cam.far_plane) *
            platform::Matrix4::view(cam.transform().position(), cam.transform().rotation());
        Vector3 lo{1e9f, 0, 1e9f}, hi{-1e9f, 0.9f, -1e9f};
        for (platform::GameObject* g : grass_cells()) {
            Vector3 p = g->transform().position();
            lo = {std::min(lo.x, p.x - 2), 0, std::min(lo.z, p.z - 2)};
            hi = {std::max(hi.x, p.x + 1), 0.9f, std::max(hi.z, p.z + 1)};
        }
        Rect out{{1e9f, 1e9f}, {-1e9f, -1e9f}};
        for (float x : {lo.x, hi.x})
            for (float y : {lo.y, hi.y})
                for (float z : {lo.z, hi.z}) {
                    Vector3 ndc = vp.project({x, y, z});
                    Vector2 p{(ndc.x + 1) * 0.5f * w, (1 - ndc.y) * 0.5f * h};
                    out.min = {std::min(out.min.x, p.x), std::min(out.min.y, p.y)};
                    out.max = {std::max(out.max.x, p.x), std::max(out.max.y, p.y)};
                }
        return out;
    }

    // The number of grass cells list entry `index` draws (white or red pixels).
    int grass_pixels(int index) {
        auto img = lp().level_image(index);
        if (!img) return -1;
        int n = 0;
        for (int x = 0; x < img->width(); ++x)
            for (int y = 0; y < img->height(); ++y)
                n += img->pixel(x, y) == platform::Color::white() ||
                     img->pixel(x, y) == platform::Color::red();
        return n;
    }

    // For a level that fails: the smallest field of view (whole degrees, up to 90) at which
    // the camera as it stands would frame it, to help author the table; 0 when none does.
    int widest_needed() {
        platform::Camera& cam = camera();
        float was = cam.field_of_view;
        int found = 0;
        for (int fov = static_cast<int>(was); fov <= 90 && !found; ++fov) {
            cam.field_of_view = static_cast<float>(fov);
            if (framing_faults().empty()) found = fov;
        }
        cam.field_of_view = was;
        return found;
    }

    // Builds list entry `index` the way the game builds a level (past the fixed levels the
    // entry is the one the draw picked) and waits until the camera has swung into place.
    void build(int index) {
        int from_random = level::LevelPaths::kRandomFrom;
        store().set_int("savelevel", std::min(index, from_random));
        lp().count = std::min(index, from_random);
        if (index >= from_random) {
            lp().storeLvlNumber = index;
            lp().lvlrestartedcheck = true;  // keeps the chosen entry instead of a new draw
        }
        lp().create_lvl();
        ASSERT_TRUE(within(
            5, [&] { return !lp().cameraInTransition && !grass_cells().empty(); }, 0.05f))
            << "level " << index + 1 << " was not built";
        // The skip button joins the HUD 5 s into each level.
        ASSERT_TRUE(within(
            6, [&] { return active("SkipButton") != nullptr; }, 0.05f))
            << "no skip button on level " << index + 1;
    }

    // What is wrong with the framing of the level on show, or nothing.
    std::string framing_faults() {
        std::ostringstream out;
        float w = static_cast<float>(engine.display().width());
        float h = static_cast<float>(engine.display().height());
        // Between the lowest of the controls at the top and the highest of those at the bottom.
        const platform::Insets in = engine.display().safe_insets();
        Rect free{{in.left, 0}, {w - in.right, h}};
        for (const std::string& name : kTopControls)
            free.min.y = std::max(free.min.y, screen_rect(name).max.y);
        for (const std::string& name : kBottomControls)
            free.max.y = std::min(free.max.y, screen_rect(name).min.y);
        // The first level's swipe hint, while it shows, sits under the maze too.
        if (engine.find("SwipeHintCard"))
            free.max.y = std::min(free.max.y, screen_rect("SwipeHintCard").min.y);
        Rect maze = maze_on_screen();
        if (maze.min.x < free.min.x || maze.max.x > free.max.x || maze.min.y < free.min.y ||
            maze.max.y > free.max.y)
            out << " the maze (" << maze.min.x << "," << maze.min.y << ")-(" << maze.max.x << ","
                << maze.max.y << ") leaves the free area (" << free.min.x << "," << free.min.y
                << ")-(" << free.max.x << "," << free.max.y << ");";
        Vector2 off = maze.center() - free.center();
        if (std::abs(off.x) > 3 || std::abs(off.y) > 3)
            out << " the maze is " << off.x << "," << off.y << " px off the middle;";
        return out.str();
    }
};

TEST_P(Framing, EveryLevelsMazeIsWholeAndCentredBetweenTheHudsControls) {
    engine.display().set_size(GetParam().width, GetParam().height);
    if (GetParam().phone_edges)
        engine.display().simulate_safe_insets({130, 100, 0, 0}, {1080, 1920});
    play();
    int levels = static_cast<int>(lp().lvls.size());
    ASSERT_EQ(levels, 250);
    ASSERT_EQ(static_cast<int>(lp().fovValues.size()), levels);
    int framed = 0;
    for (int i = 0; i < levels; ++i) {
        build(i);
        if (HasFatalFailure()) return;
        // The level on show is entry i: its label, and one grass cell per grass pixel.
        EXPECT_EQ(label(), "Level : " + std::to_string(std::min(i, 200) + 1));
        EXPECT_EQ(static_cast<int>(grass_cells().size()), grass_pixels(i)) << "level " << i + 1;
        // The camera came to rest with the level's own field of view from the table, or a
        // wider one where the maze would not fit.
        EXPECT_GE(camera().field_of_view, static_cast<float>(lp().fovValues[i]));
        std::string faults = framing_faults();
        EXPECT_EQ(faults, "") << "level " << i + 1 << " at fov " << lp().fovValues[i]
                              << " (frames from fov " << widest_needed() << ")";
        framed += faults.empty();
    }
    EXPECT_EQ(framed, levels);
}

// A window resized, or the whole screen switched on, with a level at rest: it is framed
// again for the new shape at once.
TEST_P(Framing, ALevelAtRestIsFramedAgainWhenTheScreenChangesShape) {
    engine.display().set_size(GetParam().width, GetParam().height);
    if (GetParam().phone_edges)
        engine.display().simulate_safe_insets({130, 100, 0, 0}, {1080, 1920});
    play();
    build(30);
    if (HasFatalFailure()) return;
    EXPECT_EQ(framing_faults(), "");
    const bool tall = GetParam().height > 2 * GetParam().width;
    engine.display().set_size(tall ? 1536 : 1080, tall ? 2048 : 2520);
    frames(2);
    EXPECT_EQ(framing_faults(), "") << "after the change of shape";
}

INSTANTIATE_TEST_SUITE_P(Screens, Framing,
                         // A phone, a tall phone, the tallest (9:21) and a tablet (3:4), each
                         // also with a phone's status bar and home indicator.
                         ::testing::Values(ScreenSize{540, 960}, ScreenSize{1080, 2340},
                                           ScreenSize{1080, 2520}, ScreenSize{1536, 2048},
                                           ScreenSize{540, 960, true}, ScreenSize{1080, 2340, true},
                                           ScreenSize{1080, 2520, true},
                                           ScreenSize{1536, 2048, true}),
                         [](const auto& info) {
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height) +
                                    (info.param.phone_edges ? "_phone_edges" : "");
                         });

}  // namespace
