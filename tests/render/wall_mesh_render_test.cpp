// The real renderer, offscreen, through the play scene: the walls, drawn as one mesh per look
// with the ground only in their seams, look as one box per wall cube over a whole ground
// would, on every build of levels of different sizes, one after another.
#include <GLES3/gl3.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "level/LevelPaths.h"
#include "platform/backend/sdl/sdl_backend.h"
#include "platform/engine.h"
#include "platform/gles3/renderer.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/render.h"
#include "platform/texture.h"
#include "platform/ui.h"
#include "scenes/GamePlayScene.h"
#include "scenes/scene_list.h"
#include "tests/support/frame_target.h"
#include "tests/support/offscreen_game.h"
#include "tests/support/temp_dir.h"

using namespace platform;

namespace {

// A room of grass `w` by `h` cells with its corner at (x, y) and the start in that corner,
// walls all around it.
std::shared_ptr<Texture> room(int x, int y, int w, int h) {
    auto img = std::make_shared<Texture>(20, 30, Color{0.2f, 0.2f, 0.2f, 1});
    for (int i = x; i < x + w; ++i)
        for (int j = y; j < y + h; ++j)
            img->set_pixel(i, j, Color::white());
    img->set_pixel(x, y, Color::red());
    return img;
}

class WallMeshTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { test::use_offscreen_video(); }
    WallMeshTest() {
        test::OffscreenGame g = test::open_offscreen_game(data.path(), 360, 640);
        engine = std::move(g.engine);
        window = std::move(g.window);
        if (!window) return;
        w = window->pixel_width(), h = window->pixel_height();
        target = std::make_unique<test::FrameTarget>(w, h);
    }
    ~WallMeshTest() override {
        target.reset();  // on the window's context, before it goes
        window.reset();
        engine.reset();
    }
    void frames(int n) {
        for (int i = 0; i < n && window; ++i)
            platform::run_frame(*engine, *window);
    }
    // A whole frame of the scene as it stands, drawn apart.
    std::vector<uint8_t> drawn() {
        glBindFramebuffer(GL_FRAMEBUFFER, target->fbo());
        window->renderer().draw(w, h);
        std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return px;
    }
    // The same frame with the walls drawn as the level controller once drew them: a renderer
    // of its look on every wall cube (a cube next to grass, a diagonal step counting, in the
    // first, one a cell farther in the second, all beyond in the last), over a ground under
    // the whole board.
    std::vector<uint8_t> drawn_one_box_per_cube() {
        level::LevelPaths& lp = *level::LevelPaths::instance;
        const int cols = static_cast<int>(lp.Matrix.size()), rows = lp.Matrix[0].size();
        auto grass = [&](int c, int r) {
            return c >= 0 && r >= 0 && c < cols && r < rows && !lp.Matrix[c][r]->active_self();
        };
        GameObject& boxes = GameObject::create("OneBoxPerCube");
        for (int c = 0; c < cols; ++c)
            for (int r = 0; r < rows; ++r) {
                if (grass(c, r)) continue;
                int d = 1;
                while (d < 3) {
                    bool near = false;
                    for (int dc = -d; dc <= d; ++dc)
                        for (int dr = -d; dr <= d; ++dr)
                            near = near || grass(c + dc, r + dr);
                    if (near) break;
                    ++d;
                }
                const level::LevelPaths::WallLook& look = lp.wallLooks[d - 1];
                GameObject& o = GameObject::create("Box", &boxes);
                o.transform().set_position(lp.Matrix[c][r]->transform().position() + look.position);
                o.transform().local_scale = look.scale;
                auto& m = o.add_component<MeshRenderer>();
                m.mesh = look.mesh;
                m.shared_material = look.material;
            }
        GameObject& ground = GameObject::create("WholeGround", &boxes);
        ground.transform().set_position({9, -0.1f, 14});
        ground.transform().local_scale = {20, 0.2f, 30};
        ground.add_component<MeshRenderer>().shared_material = lp.seamGround;
        GameObject* walls = engine->find("Walls");
        EXPECT_TRUE(walls);
        if (walls) walls->set_active(false);
        std::vector<uint8_t> px = drawn();
        if (walls) walls->set_active(true);
        boxes.set_active(false);
        engine->destroy(boxes);
        return px;
    }
    // How many pixels of `a` match no pixel of `b` at or next to the same place within a
    // trace in every channel: an edge a pixel aside, as rounding moves it, is no difference,
    // nor is lighting worked out at other corners of the ground in the seams.
    int differing(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) const {
        auto alike = [&](size_t p, int x, int y) {
            if (x < 0 || y < 0 || x >= w || y >= h) return false;
            size_t q = (static_cast<size_t>(y) * w + x) * 4;
            for (int k = 0; k < 3; ++k)
                if (std::abs(int(a[p + k]) - int(b[q + k])) > 12) return false;
            return true;
        };
        int n = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                size_t p = (static_cast<size_t>(y) * w + x) * 4;
                bool matched = false;
                for (int dy = -1; dy <= 1 && !matched; ++dy)
                    for (int dx = -1; dx <= 1 && !matched; ++dx)
                        matched = alike(p, x + dx, y + dy);
                n += !matched;
            }
        return n;
    }

    LogCapture log;
    test::TempDir data{"mowmaze-wallmesh"};
    std::unique_ptr<Engine> engine;
    std::unique_ptr<sdl::Backend> window;
    int w = 0, h = 0;
    std::unique_ptr<test::FrameTarget> target;
};

}  // namespace

TEST_F(WallMeshTest, TheWallsLookAsOneBoxPerCubeOnEveryBuild) {
    ASSERT_TRUE(window);
    frames(2);
    level::LevelPaths& lp = *level::LevelPaths::instance;
    struct Board {
        const char* name;
        std::shared_ptr<const Texture> image;
        int field_of_view;  // the level's own, which frames all of it
    };
    const auto [most, grass] = lp.most_grass_level();
    ASSERT_GT(grass, 100);
    const Board boards[] = {
        {"the level with the most grass", lp.level_image(most), lp.fovValues.at(most)},
        {"a small room after it", room(8, 12, 3, 2), 40},
        {"a bigger room after that", room(3, 4, 12, 18), 58},
        {"a corridor after that", room(9, 2, 1, 24), 58},
    };
    bool first = true;
    for (const Board& b : boards) {
        SCOPED_TRACE(b.name);
        ASSERT_TRUE(b.image);
        lp.lvls[0] = b.image;
        lp.fovValues[0] = b.field_of_view;
        if (first) {
            GameObject* play = engine->find("PlayButton");
            ASSERT_TRUE(play);
            Input::of(*engine).tap(screen_center(*play));
        } else {
            lp.lvlrestartedcheck = true;  // the same list entry again, as a restart builds it
            lp.create_lvl();
        }
        frames(130);  // the swing is over, the level built
        first = false;
        std::vector<uint8_t> walls = drawn(), boxes = drawn_one_box_per_cube();
        // The walls are there to compare: without them the board looks another.
        GameObject* shown = engine->find("Walls");
        ASSERT_TRUE(shown);
        shown->set_active(false);
        EXPECT_GT(differing(walls, drawn()), w * h / 20);
        shown->set_active(true);
        int differ = differing(walls, boxes);
        EXPECT_LT(differ, w * h / 2000) << differ << " pixels differ";
    }
    EXPECT_EQ(log.errors(), 0);
}
