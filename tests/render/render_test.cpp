// The real renderer, offscreen: what a level looks like where it matters, and screenshots.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <tuple>

#include "level/LevelPaths.h"
#include "level/MaterialController.h"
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

namespace fs = std::filesystem;
using namespace platform;

namespace {

class RenderTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { test::use_offscreen_video(); }
    RenderTest() { start(); }
    ~RenderTest() override { stop(); }
    // A run of the game in a window, on the test's data folder.
    void start() {
        test::OffscreenGame g = test::open_offscreen_game(data.path(), 216, 384);
        engine = std::move(g.engine);
        window = std::move(g.window);
        frames(2);
    }
    // Space, as the player presses it for a screenshot.
    void press_space() {
        Input& in = Input::of(*engine);
        in.press(Key::Space);
        frames(1);
        in.release(Key::Space);
        frames(1);
    }
    // The run ends: the window closes and the store is committed and closed.
    void stop() {
        window.reset();
        engine.reset();
    }
    void frames(int n) {
        for (int i = 0; i < n && window; ++i)
            platform::run_frame(*engine, *window);
    }
    // The pixel a world point lands on in a capture of `img`'s size.
    Color at(const Texture& img, Vector3 world) {
        Camera* cam = Camera::main();
        Matrix4 vp = Matrix4::perspective(cam->field_of_view, float(img.width()) / img.height(),
                                          cam->near_plane, cam->far_plane) *
                     Matrix4::view(cam->transform().position(), cam->transform().rotation());
        Vector3 ndc = vp.project(world);
        int x = static_cast<int>((ndc.x * 0.5f + 0.5f) * img.width());
        int y = static_cast<int>((ndc.y * 0.5f + 0.5f) * img.height());
        EXPECT_TRUE(x >= 0 && y >= 0 && x < img.width() && y < img.height());
        return img.pixel(std::clamp(x, 0, img.width() - 1), std::clamp(y, 0, img.height() - 1));
    }
    // Level 0 becomes a corridor from the start at (7, 14) to (12, 14), with a branch of
    // `branch` cells going up from (9, 14): the branch stays uncut after one slide right.
    void corridor_level(int branch) {
        auto img = std::make_shared<Texture>(20, 30, Color{0.2f, 0.2f, 0.2f, 1});
        for (int x = 7; x <= 12; ++x)
            img->set_pixel(x, 14, Color::white());
        for (int y = 15; y < 15 + branch; ++y)
            img->set_pixel(9, y, Color::white());
        img->set_pixel(7, 14, Color::red());
        ASSERT_TRUE(level::LevelPaths::instance && !level::LevelPaths::instance->lvls.empty())
            << "no level list to put the test's level in";
        level::LevelPaths::instance->lvls[0] = img;
    }
    // How alike two colours are in hue, whatever the lighting made of their brightness.
    static float likeness(Color a, Color b) {
        float d = a.r * b.r + a.g * b.g + a.b * b.b;
        float na = std::sqrt(a.r * a.r + a.g * a.g + a.b * a.b),
              nb = std::sqrt(b.r * b.r + b.g * b.g + b.b * b.b);
        return na > 0 && nb > 0 ? d / (na * nb) : 0;
    }

    LogCapture log;
    test::TempDir data{"mowmaze-render"};
    std::unique_ptr<Engine> engine;
    std::unique_ptr<sdl::Backend> window;
};

}  // namespace

TEST_F(RenderTest, GrassAndMowerShowTheLevelsColours) {
    ASSERT_TRUE(window);
    corridor_level(3);

    Input& in = Input::of(*engine);
    Vector2 play = screen_center(*engine->find("PlayButton"));
    in.tap(play);
    frames(130);  // the swing is over
    in.press(Key::Right);
    frames(2);
    in.release(Key::Right);
    frames(40);  // slid to the end, cut cells faded

    level::MaterialController& mc = *level::MaterialController::find();
    Color grass = mc.BubbleColor(), mower = mc.PlayerColor();
    std::string error;
    auto shot = window->capture(1, error);
    ASSERT_TRUE(shot) << error;
    // Cell (x, y) has its centre at (x - 0.5, ., y - 0.5).
    Color uncut = at(*shot, {9 - 0.5f, 0.3f, 17 - 0.5f});
    Color cut = at(*shot, {8 - 0.5f, 0.1f, 14 - 0.5f});
    ASSERT_TRUE(engine->find("Player"));
    Vector3 m = engine->find("Player")->transform().position();
    Color body = at(*shot, {m.x, m.y, m.z - 0.39f});
    EXPECT_GT(likeness(uncut, grass), 0.97f) << uncut.r << " " << uncut.g << " " << uncut.b;
    EXPECT_GT(likeness(uncut, grass), likeness(uncut, mower));
    EXPECT_GT(likeness(cut, mower), 0.97f) << cut.r << " " << cut.g << " " << cut.b;
    EXPECT_GT(likeness(cut, mower), likeness(cut, grass));
    EXPECT_GT(likeness(body, mower), 0.95f) << body.r << " " << body.g << " " << body.b;

    // A level is a handful of draw calls (one a mesh kind, one a look of the walls), well
    // under the triangle budget.
    EXPECT_LT(window->renderer().stats().draw_calls, 20);
    EXPECT_LT(window->renderer().stats().triangles, 60000);
    EXPECT_EQ(log.errors(), 0);
}

TEST_F(RenderTest, SpaceSavesNumberedScreenshotsAtFiveTimesTheSize) {
    ASSERT_TRUE(window);
    auto expect_shot = [&](int n) {
        fs::path file = data / "Screenshots" / (std::to_string(n) + ".png");
        ASSERT_TRUE(fs::exists(file)) << file;
        std::string error;
        auto img = Texture::read_png(file, error);
        ASSERT_TRUE(img) << error;
        EXPECT_EQ(img->width(), window->pixel_width() * 5);
        EXPECT_EQ(img->height(), window->pixel_height() * 5);
    };
    for (int n = 0; n < 2; ++n) {
        press_space();
        expect_shot(n);
        EXPECT_EQ(engine->store().get_int("Screenshot Counter"), n + 1);
    }
    // The counter survives: the next run of the game goes on from 2.
    stop();
    start();
    ASSERT_TRUE(window);
    EXPECT_EQ(engine->store().get_int("Screenshot Counter"), 2);
    press_space();
    expect_shot(2);
    EXPECT_FALSE(fs::exists(data / "Screenshots" / "3.png"));
    EXPECT_EQ(engine->store().get_int("Screenshot Counter"), 3);
}

// A supersized capture costs a bounded amount of memory: on a large screen the scale asked
// for is lowered to the largest whose picture holds at most kMaxCapturePixels.
TEST(Captures, TheScaleOfACaptureIsLoweredToFitItsPixelBudget) {
    test::use_offscreen_video();
    for (auto [w, h, scale] : {std::tuple{540, 960, 5}, std::tuple{1080, 1920, 2}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        test::TempDir data("mowmaze-capture");
        test::OffscreenGame g = test::open_offscreen_game(data.path(), w, h);
        ASSERT_TRUE(g.window);
        ASSERT_TRUE(run_frame(*g.engine, *g.window));
        std::string error;
        auto shot = g.window->capture(5, error);
        ASSERT_TRUE(shot) << error;
        EXPECT_EQ(shot->width(), g.window->pixel_width() * scale);
        EXPECT_EQ(shot->height(), g.window->pixel_height() * scale);
        EXPECT_LE(int64_t{shot->width()} * shot->height(), Backend::kMaxCapturePixels);
        g.window.reset();
    }
}

// A screenshot is written in the data folder only: a Screenshots link to a folder elsewhere,
// or a link where the next picture goes, is not followed; the line says so and nothing
// outside changes.
TEST_F(RenderTest, ScreenshotsAreNotWrittenThroughLinks) {
    ASSERT_TRUE(window);
    test::TempDir outside("mowmaze-outside");
    const fs::path victim = outside.path() / "victim.txt";
    std::ofstream(victim) << "not the game's";
    fs::create_directories(data / "Screenshots");
    fs::create_symlink(victim, data / "Screenshots" / "0.png");
    log.clear();
    press_space();
    EXPECT_TRUE(log.contains("symbolic link, which the game does not follow"));
    fs::remove(data / "Screenshots" / "0.png");
    fs::remove(data / "Screenshots");
    fs::create_directory_symlink(outside.path(), data / "Screenshots");
    press_space();
    EXPECT_TRUE(log.contains("Screenshots is a symbolic link, which the game does not follow"));
    std::ifstream in(victim);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), {}), "not the game's");
    EXPECT_EQ(std::distance(fs::directory_iterator(outside.path()), fs::directory_iterator{}), 1);
}

// Real SDL events, as a person makes them: a drag on the board and the arrow keys both
// slide the mower.
TEST_F(RenderTest, MouseDragsAndKeysFromSdlMoveTheMower) {
    ASSERT_TRUE(window);
    corridor_level(2);  // the branch is left uncut: no win
    auto push = [](Uint32 type, int x, int y, Uint32 state) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x, e.motion.y = y, e.motion.state = state, e.motion.which = 0;
        } else {
            e.button.x = x, e.button.y = y, e.button.button = SDL_BUTTON_LEFT, e.button.which = 0;
        }
        SDL_PushEvent(&e);
    };
    auto click_at = [&](Vector2 p) {
        push(SDL_MOUSEBUTTONDOWN, int(p.x), int(p.y), SDL_BUTTON_LMASK);
        push(SDL_MOUSEBUTTONUP, int(p.x), int(p.y), 0);
        frames(1);
    };
    click_at(screen_center(*engine->find("PlayButton")));
    frames(130);
    ASSERT_TRUE(engine->find("Player"));
    float start_x = engine->find("Player")->transform().position().x;

    // Drag right from the middle of the board, holding the button, then let go.
    push(SDL_MOUSEBUTTONDOWN, 108, 250, SDL_BUTTON_LMASK);
    frames(1);
    push(SDL_MOUSEMOTION, 170, 252, SDL_BUTTON_LMASK);
    frames(2);
    push(SDL_MOUSEBUTTONUP, 170, 252, 0);
    frames(30);
    ASSERT_TRUE(engine->find("Player"));
    float after_drag = engine->find("Player")->transform().position().x;
    EXPECT_NEAR(after_drag, start_x + 5, 1e-3);

    // Then the left arrow key takes it back.
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_LEFT;
    SDL_PushEvent(&key);
    frames(2);
    key.type = SDL_KEYUP;
    SDL_PushEvent(&key);
    frames(30);
    ASSERT_TRUE(engine->find("Player"));
    EXPECT_NEAR(engine->find("Player")->transform().position().x, start_x, 1e-3);
}
