// Every shipped level is framed clear of the HUD: each level is built in the real play scene,
// the camera's swing is waited out, and every grass cell is projected through the real camera
// onto the screen, where it must lie on the screen and under none of the HUD's controls.
#include <gtest/gtest.h>

#include <algorithm>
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
};

// The HUD's controls and labels a grass cell must not sit under during play.
const std::vector<std::string> kHudControls = {"RestartButton", "HomeButton", "SettingsButton",
                                               "SkipButton", "LevelBadge"};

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

    // The screen rectangle covered by a grass cell: the box of its tile and tuft (the cell's
    // visual sits half a cell back on x and z from the object's position), projected through
    // the play camera as it stands.
    Rect cell_on_screen(const platform::GameObject& cell) {
        platform::Camera& cam = camera();
        float w = static_cast<float>(engine.display().width());
        float h = static_cast<float>(engine.display().height());
        platform::Matrix4 vp =
            platform::Matrix4::perspective(cam.field_of_view, w / h, cam.near_plane,
                                           cam.far_plane) *
            platform::Matrix4::view(cam.transform().position(), cam.transform().rotation());
        Vector3 c = cell.transform().position() + Vector3{-0.5f, 0, -0.5f};
        Rect out{{1e9f, 1e9f}, {-1e9f, -1e9f}};
        for (float dx : {-0.48f, 0.48f})
            for (float dz : {-0.48f, 0.48f})
                for (float dy : {0.0f, 0.4f}) {
                    Vector3 ndc = vp.project(c + Vector3{dx, dy, dz});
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

    static bool overlap(const Rect& a, const Rect& b) {
        return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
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
        std::vector<std::pair<std::string, Rect>> controls;
        for (const std::string& name : kHudControls)
            controls.emplace_back(name, screen_rect(name));
        for (platform::GameObject* g : grass_cells()) {
            Rect r = cell_on_screen(*g);
            Vector3 p = g->transform().position();
            if (r.min.x < 0 || r.min.y < 0 || r.max.x > w || r.max.y > h)
                out << " cell (" << p.x << "," << p.z << ") off the screen;";
            for (const auto& [name, rect] : controls)
                if (overlap(r, rect))
                    out << " cell (" << p.x << "," << p.z << ") under " << name << ";";
        }
        return out.str();
    }
};

TEST_P(Framing, EveryLevelsGrassIsOnScreenAndClearOfTheHud) {
    engine.display().set_size(GetParam().width, GetParam().height);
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
        // The camera came to rest with the level's own field of view from the table.
        EXPECT_EQ(camera().field_of_view, static_cast<float>(lp().fovValues[i]));
        std::string faults = framing_faults();
        EXPECT_EQ(faults, "") << "level " << i + 1 << " at fov " << lp().fovValues[i]
                              << " (frames from fov " << widest_needed() << ")";
        framed += faults.empty();
    }
    EXPECT_EQ(framed, levels);
}

INSTANTIATE_TEST_SUITE_P(Screens, Framing,
                         ::testing::Values(ScreenSize{540, 960}, ScreenSize{1080, 2340}),
                         [](const auto& info) {
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

}  // namespace
