// The real renderer, offscreen, on the play screen: the HUD's keys drawn from their icon
// pictures, no joystick knob over the win panel's dim, and the change from one level to the next,
// where every frame shows the board or the garden beside it, never a screen of empty sky, the board
// is out of sight when the level is rebuilt, and the label shows the new number from the frame the
// new level is there.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "level/LevelPaths.h"
#include "platform/backend/sdl/sdl_backend.h"
#include "platform/engine.h"
#include "platform/gles3/renderer.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/render.h"
#include "platform/ui.h"
#include "scenes/GamePlayScene.h"
#include "scenes/scene_list.h"
#include "tests/support/offscreen_game.h"
#include "tests/support/temp_dir.h"

using namespace platform;

namespace {

class PlayScreenRender : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { test::use_offscreen_video(); }
    PlayScreenRender() {
        test::OffscreenGame g = test::open_offscreen_game(data.path(), 216, 384);
        engine = std::move(g.engine);
        window = std::move(g.window);
        frames(2);
    }
    ~PlayScreenRender() override {
        window.reset();
        engine.reset();
    }
    void frames(int n) {
        for (int i = 0; i < n && window; ++i)
            platform::run_frame(*engine, *window);
    }
    void tap(const std::string& name) {
        GameObject* o = engine->find(name);
        ASSERT_TRUE(o) << name;
        ASSERT_TRUE(engine->display().contains(screen_center(*o))) << name << " is off the screen";
        Input::of(*engine).tap(screen_center(*o));
        frames(2);
    }
    // The share of a capture that is the camera's empty background: the gradient between its
    // two colours.
    static float sky_share(const Texture& img, const Camera& cam) {
        Color top = cam.background, bottom = cam.background_bottom;
        int sky = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                Color c = img.pixel(x, y);
                float best = 1e9f;
                for (int k = 0; k <= 16; ++k) {
                    float t = k / 16.0f;
                    float dr = c.r - (top.r + (bottom.r - top.r) * t),
                          dg = c.g - (top.g + (bottom.g - top.g) * t),
                          db = c.b - (top.b + (bottom.b - top.b) * t);
                    best = std::min(best, dr * dr + dg * dg + db * db);
                }
                sky += best < 0.03f * 0.03f;
            }
        return float(sky) / float(img.width() * img.height());
    }
    // Whether any part of the board (cells and frame, x -2..20, z -2..30) is on the screen.
    bool board_in_view() {
        Camera* cam = Camera::main();
        float aspect = float(engine->display().width()) / float(engine->display().height());
        Matrix4 vp =
            Matrix4::perspective(cam->field_of_view, aspect, cam->near_plane, cam->far_plane) *
            Matrix4::view(cam->transform().position(), cam->transform().rotation());
        float lo = 1e9f, hi = -1e9f;
        for (float x : {-2.0f, 20.0f})
            for (float z : {-2.0f, 30.0f})
                for (float y : {0.0f, 1.0f}) {
                    float nx = vp.project({x, y, z}).x;
                    lo = std::min(lo, nx), hi = std::max(hi, nx);
                }
        return hi > -1 && lo < 1;
    }
    int grass_count() {
        GameObject* g = engine->find("GrassParent");
        return g ? static_cast<int>(g->child_count()) : 0;
    }
    // The shares of a capture's pixels inside `o`'s rectangle that are the keys' blue and
    // (near) white.
    std::pair<float, float> blue_and_white(const Texture& img, const GameObject& o) {
        float s = o.get_component_in_parent<Canvas>()->scale();
        Rect r = ui_rect(o);
        int blue = 0, white = 0, all = 0;
        for (int y = int(r.min.y * s) + 1; y < int(r.max.y * s) - 1; ++y)
            for (int x = int(r.min.x * s) + 1; x < int(r.max.x * s) - 1; ++x) {
                Color c = img.pixel(x, y);
                ++all;
                white += c.r > 0.85f && c.g > 0.85f && c.b > 0.85f;
                blue += c.b > 0.7f && c.r < 0.45f && c.g > 0.4f && c.g < 0.7f;
            }
        return {float(blue) / float(all), float(white) / float(all)};
    }
    std::string label() { return engine->find("LevelLabel")->get_component<Text>()->text; }

    LogCapture log;
    test::TempDir data{"mowmaze-play-screen"};
    std::unique_ptr<Engine> engine;
    std::unique_ptr<sdl::Backend> window;
};

}  // namespace

TEST_F(PlayScreenRender, TheHudKeysShowTheirIconPictures) {
    ASSERT_TRUE(window);
    tap("PlayButton");
    frames(150);
    std::string error;
    auto img = window->capture(1, error);
    ASSERT_TRUE(img) << error;
    for (const char* key : {"HomeButton", "RestartButton", "SettingsButton"}) {
        SCOPED_TRACE(key);
        GameObject* o = engine->find(key);
        ASSERT_TRUE(o);
        ASSERT_TRUE(o->get_component<Image>()->texture);
        // A blue key with a white glyph on it.
        auto [blue, white] = blue_and_white(*img, *o);
        EXPECT_GT(blue, 0.35f);
        EXPECT_GT(white, 0.04f);
    }
    EXPECT_EQ(log.errors(), 0);
}

TEST_F(PlayScreenRender, AKnobHeldWhenTheWinPanelComesIsNotDrawnOverItsDim) {
    ASSERT_TRUE(window);
    // A one-push level: the mower slides right along a row of three.
    auto row = std::make_shared<Texture>(20, 30, Color{0.2f, 0.2f, 0.2f, 1});
    for (int x = 7; x <= 9; ++x)
        row->set_pixel(x, 14, Color::white());
    row->set_pixel(7, 14, Color::red());
    ASSERT_TRUE(level::LevelPaths::instance && !level::LevelPaths::instance->lvls.empty())
        << "no level list to put the test's level in";
    level::LevelPaths::instance->lvls[0] = row;
    tap("PlayButton");
    frames(150);
    ASSERT_EQ(grass_count(), 3);

    // A finger down in the upper half, clear of the HUD and of the win card, dragged right.
    const Canvas& canvas = *engine->find("Canvas")->get_component<Canvas>();
    const float s = canvas.scale(), h = float(engine->display().height());
    const Vector2 base{300, 1500};
    const Joystick& stick = *engine->find("Joystick")->get_component<Joystick>();
    const Vector2 knob = base + Vector2{stick.radius, 0};
    auto screen = [&](Vector2 p) { return Vector2{p.x * s, h - p.y * s}; };
    Input& in = Input::of(*engine);
    in.pointer({PointerEvent::Type::Down, 4, screen(base)});
    in.pointer({PointerEvent::Type::Move, 4, screen(knob)});
    frames(1);
    std::string error;
    auto brightness = [&](Vector2 p) {
        auto img = window->capture(1, error);
        EXPECT_TRUE(img) << error;
        if (!img) return 0.0f;
        Color c = img->pixel(int(p.x * s), int(p.y * s));  // captures are bottom row first
        return (c.r + c.g + c.b) / 3;
    };
    // While play goes on, the knob shows light over the dark walls.
    EXPECT_GT(brightness(knob), 0.7f);
    for (int i = 0; i < 120 && !engine->find("WinPanel"); ++i)
        frames(1);
    ASSERT_TRUE(engine->find("WinPanel"));
    frames(30);
    // The finger is still down, and the knob's place shows the dimmed board like the
    // same place on the other side of the screen.
    float at_knob = brightness(knob), across = brightness({1080 - knob.x, knob.y});
    EXPECT_LT(at_knob, 0.45f);
    EXPECT_NEAR(at_knob, across, 0.12f);
    in.pointer({PointerEvent::Type::Up, 4, screen(knob)});
    frames(1);
}

TEST_F(PlayScreenRender, TheScreenIsNeverEmptyAndTheNewNumberComesWithTheNewLevel) {
    ASSERT_TRUE(window);
    tap("PlayButton");
    frames(150);
    // The first level is a column of three with the mower at the bottom: up wins it.
    ASSERT_EQ(grass_count(), 3);
    Input::of(*engine).press(Key::Up);
    frames(3);
    Input::of(*engine).release(Key::Up);
    frames(60);  // the win card comes to rest
    ASSERT_TRUE(engine->find("WinPanel"));
    tap("ContinueButton");

    level::LevelPaths& lp = *level::LevelPaths::instance;
    for (int i = 0; i < 10 && !lp.cameraInTransition; ++i)
        frames(1);
    ASSERT_TRUE(lp.cameraInTransition);
    int shown = 0, with_board = 0;
    bool rebuilt = false;
    std::string error;
    for (int guard = 0; lp.cameraInTransition && guard < 600; ++guard) {
        frames(1);
        bool now_rebuilt = grass_count() == 5;  // the second level has five cells
        if (now_rebuilt && !rebuilt) {
            SCOPED_TRACE("the frame of the rebuild");
            EXPECT_FALSE(board_in_view());
        }
        rebuilt = now_rebuilt;
        EXPECT_EQ(label(), rebuilt ? "Level : 2" : "Level : 1") << "frame " << shown;
        with_board += board_in_view();
        auto img = window->capture(1, error);
        ASSERT_TRUE(img) << error;
        EXPECT_LT(sky_share(*img, *Camera::main()), 0.05f) << "frame " << shown;
        ++shown;
    }
    EXPECT_TRUE(rebuilt);
    EXPECT_FALSE(lp.cameraInTransition);
    // The board is out of sight for a part of the change only.
    EXPECT_GT(with_board, shown / 2);
    EXPECT_LT(with_board, shown);
    EXPECT_EQ(log.errors(), 0);
}
