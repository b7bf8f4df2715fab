// The real renderer, offscreen, through the game's own scenes: every frame that render()
// draws only in part is the same, pixel for pixel, as a whole redraw of the same state, both
// where it keeps a picture of its own and where it draws straight on the screen.
#include <GLES3/gl3.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "level/LevelPaths.h"
#include "platform/backend/sdl/sdl_backend.h"
#include "platform/engine.h"
#include "platform/gles3/renderer.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/random.h"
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

class PartialRedrawTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { test::use_offscreen_video(); }
    PartialRedrawTest() { start(); }
    ~PartialRedrawTest() override { stop(); }
    // A run of the game on a fresh store, the same every time.
    void start() {
        random::seed(7);
        data = std::make_unique<test::TempDir>("mowmaze-partial");
        partial = unchanged = whole = failures = 0;
        test::OffscreenGame g = test::open_offscreen_game(data->path(), 216, 384);
        engine = std::move(g.engine);
        window = std::move(g.window);
        if (!window) return;
        w = window->pixel_width(), h = window->pixel_height();
        // A framebuffer of the same size for the whole redraws.
        target = std::make_unique<test::FrameTarget>(w, h);
    }
    void stop() {
        target.reset();  // on the window's context, before it goes
        window.reset();
        engine.reset();
    }

    std::vector<uint8_t> read(GLuint from) {
        std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
        glBindFramebuffer(GL_FRAMEBUFFER, from);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return px;
    }

    // Runs `n` frames; after each, what the screen shows is checked against a whole redraw of
    // the same state, drawn apart into a framebuffer of its own, or else noted in `shots`.
    void frames(int n, const char* step) {
        for (int i = 0; i < n && window; ++i) {
            platform::run_frame(*engine, *window);
            const gles3::Renderer::Stats st = window->renderer().stats();
            if (st.regions > 0) ++partial;
            if (st.regions == 0) ++unchanged;
            if (st.regions < 0) ++whole;
            std::vector<uint8_t> shown = read(0);
            if (!against_whole_redraw) {
                shots.push_back({std::hash<std::string_view>{}(std::string_view(
                                     reinterpret_cast<const char*>(shown.data()), shown.size())),
                                 step});
                continue;
            }
            glBindFramebuffer(GL_FRAMEBUFFER, target->fbo());
            window->renderer().draw(w, h);
            std::vector<uint8_t> redrawn = read(target->fbo());
            int differ = 0, first = -1;
            for (size_t p = 0; p < shown.size(); p += 4)
                if (shown[p] != redrawn[p] || shown[p + 1] != redrawn[p + 1] ||
                    shown[p + 2] != redrawn[p + 2]) {
                    if (!differ) first = static_cast<int>(p / 4);
                    ++differ;
                }
            if (differ && ++failures <= 5)
                ADD_FAILURE() << step << ", frame " << i << ": " << differ
                              << " pixels differ from a whole redraw, the first at (" << first % w
                              << ", " << first / w << "), drawn in " << st.regions << " rectangles";
        }
    }
    void press(const char* name, const char* step) {
        GameObject* o = engine->find(name);
        ASSERT_TRUE(o) << name;
        Input::of(*engine).tap(screen_center(*o));
        frames(1, step);
    }
    void slide(Key k, int n, const char* step) {
        Input& in = Input::of(*engine);
        in.press(k);
        frames(2, step);
        in.release(k);
        frames(n, step);
    }

    void play_through();

    // The play-through in parts with `samples` of smoothing, against a second run of the same
    // game drawn whole every frame: the same picture, frame for frame.
    void against_a_run_drawn_whole(int samples) {
        ASSERT_TRUE(window);
        against_whole_redraw = false;
        window->renderer().set_smoothing(samples);
        play_through();
        EXPECT_GT(partial, 50);
        std::vector<Shot> in_parts = std::move(shots);
        shots.clear();
        stop();
        start();
        ASSERT_TRUE(window);
        window->renderer().set_smoothing(samples);
        window->renderer().set_partial_redraw(false);
        play_through();
        EXPECT_EQ(partial, 0);
        ASSERT_EQ(shots.size(), in_parts.size());
        int differ = 0;
        for (size_t i = 0; i < shots.size(); ++i)
            if (shots[i].pixels != in_parts[i].pixels && ++differ <= 5)
                ADD_FAILURE() << in_parts[i].step << ": frame " << i << " of the run differs";
        EXPECT_EQ(differ, 0);
        EXPECT_EQ(log.errors(), 0);
    }

    LogCapture log;
    std::unique_ptr<test::TempDir> data;
    bool against_whole_redraw = true;
    struct Shot {
        size_t pixels;  // a hash of them
        std::string step;
    };
    std::vector<Shot> shots;
    std::unique_ptr<Engine> engine;
    std::unique_ptr<sdl::Backend> window;
    int w = 0, h = 0;
    std::unique_ptr<test::FrameTarget> target;
    int partial = 0, unchanged = 0, whole = 0, failures = 0;
};

}  // namespace

// Menu, shop, play, a win, the next level, the settings; and each change of the render model
// by itself.
void PartialRedrawTest::play_through() {
    ASSERT_TRUE(window);
    frames(2, "the first frames");
    // Level 0: a corridor from the start at (7, 14) to (12, 14); one slide right wins.
    auto img = std::make_shared<Texture>(20, 30, Color{0.2f, 0.2f, 0.2f, 1});
    for (int x = 7; x <= 12; ++x)
        img->set_pixel(x, 14, Color::white());
    img->set_pixel(7, 14, Color::red());
    ASSERT_TRUE(level::LevelPaths::instance && !level::LevelPaths::instance->lvls.empty())
        << "no level list to put the test's level in";
    level::LevelPaths::instance->lvls[0] = img;

    frames(40, "the menu, its rays turning");
    press("PlayButton", "the swing into play");
    frames(130, "the swing into play");
    slide(Key::Right, 60, "the mower sliding, the grass cut, the win panel opening");
    ASSERT_TRUE(engine->find("WinPanel"));
    press("ContinueButton", "the coins counted, the next level");
    frames(150, "the swing to the next level");
    slide(Key::Up, 30, "a slide on the next level");
    frames(60, "at rest");

    // Each change of the render model by itself, away from the mower, its trail and the HUD:
    // of a grass tile, one of many instances of a kind, and of a mesh of its own, a block
    // standing over the board.
    MeshRenderer* tile = nullptr;  // the one farthest from the mower
    Vector3 mower = engine->find("Player")->transform().position();
    for (MeshRenderer* r : RenderList::of(*engine).meshes)
        if (r->mesh == MeshKind::BandedTile &&
            (!tile || (r->transform().position() - mower).magnitude() >
                          (tile->transform().position() - mower).magnitude()))
            tile = r;
    ASSERT_TRUE(tile);
    EXPECT_GT((tile->transform().position() - mower).magnitude(), 2);
    // The block stands over the walls, to the side of the mower away from the board's edge.
    const Vector3 beside = mower + Vector3{mower.x < 9 ? 4.5f : -4.5f, 0.5f, 0};
    auto block = [&](float height) {
        BlockGrid g;
        g.columns = g.rows = 1;
        g.cells = {{height, 0.9f}};
        g.origin = beside;
        return std::make_shared<const MeshData>(build_blocks(
            g, [](int, int) { return true; }, MeshKind::RoundedBox));
    };
    MeshRenderer& own = GameObject::create("OwnMesh").add_component<MeshRenderer>();
    own.set_enabled(false);
    own.mesh = MeshKind::RoundedBox;
    own.custom_mesh = block(0.5f);
    struct Change {
        const char* what;
        std::function<void()> make;
    };
    GameObject* label = engine->find("LevelLabel");
    ASSERT_TRUE(label && label->get_component<Text>());
    const Change changes[] = {
        {"a tile's own colour",
         [&] {
             tile->material().set_color({1, 0.5f, 0, 1});
         }},
        {"a tile moved",
         [&] {
             tile->transform().set_position(tile->transform().position() + Vector3{0.3f, 0, 0});
         }},
        {"a tile's mesh", [&] { tile->mesh = MeshKind::Cube; }},
        {"a tile hidden", [&] { tile->set_enabled(false); }},
        {"a tile shown again", [&] { tile->set_enabled(true); }},
        {"a mesh of its own shown", [&] { own.set_enabled(true); }},
        {"a mesh of its own swapped for another", [&] { own.custom_mesh = block(1.5f); }},
        {"a mesh of its own moved",
         [&] {
             own.transform().set_position(own.transform().position() + Vector3{0, 0, 0.6f});
         }},
        {"a mesh of its own hidden", [&] { own.set_enabled(false); }},
        {"a label's text", [&] { label->get_component<Text>()->text = "Level : 77"; }},
        {"a label's colour",
         [&] {
             label->get_component<Text>()->color = Color{1, 0, 0, 1};
         }},
    };
    for (const Change& c : changes) {
        c.make();
        frames(3, c.what);
    }

    // Two overlapping cards in the HUD trade places in the drawing order, nothing else
    // about them changed.
    GameObject* hud = engine->find("Hud");
    ASSERT_TRUE(hud);
    auto card = [&](const char* name, Vector2 at, Color c) -> GameObject& {
        GameObject& o = GameObject::create(name, hud);
        auto& r = o.add_component<RectTransform>();
        r.anchor_min = r.anchor_max = {0, 0};
        r.anchored_position = at;
        r.size_delta = {300, 300};
        o.add_component<Image>().color = c;
        return o;
    };
    GameObject& under = card("Under", {450, 900}, Color{1, 0, 0, 1});
    card("Over", {600, 1000}, Color{0, 0, 1, 1});
    frames(3, "two cards added");
    GameObject& aside = GameObject::create("Aside", hud);
    under.set_parent(&aside);
    under.set_parent(hud);  // now drawn after the other
    frames(3, "the cards' order turned");

    press("SettingsButton", "the settings opening");
    frames(40, "the settings");
    press("SettingsCloseButton", "the settings closing");
    frames(40, "back in play");
    press("HomeButton", "leaving play for the menu");
    frames(90, "the menu again");
    press("ShopButton", "the shop opening");
    frames(60, "the shop");
    press("NextButton", "the next cutter");
    frames(20, "the next cutter");
}

TEST_F(PartialRedrawTest, APictureOfItsOwnMatchesAWholeRedrawEveryFrame) {
    ASSERT_TRUE(window);
    window->renderer().set_screen_keeps_pixels(false);
    play_through();
    // Both ways of drawing were taken: in parts, and whole where the camera moved.
    EXPECT_GT(partial, 50);
    EXPECT_GT(whole, 1);
    EXPECT_EQ(log.errors(), 0);
}

// Straight on the screen the whole redraw to compare with is drawn there too (another kind
// of framebuffer rounds some colours apart): by a second run of the same game, drawn whole.
TEST_F(PartialRedrawTest, StraightOnTheScreenMatchesAWholeRedrawEveryFrame) {
    against_a_run_drawn_whole(0);
}

// With the world's edges smoothed (a multisampled layer of its own, resolved where it
// changed), drawing in parts still shows what drawing every frame whole does.
TEST_F(PartialRedrawTest, SmoothedEdgesInPartsMatchAWholeRedrawEveryFrame) {
    against_a_run_drawn_whole(4);
    EXPECT_EQ(window->renderer().smoothing(), 4);
}

// Smoothing changes the world's edges and nothing else: the same frame drawn with one
// sample a pixel and with four differs in a thin share of the screen.
TEST_F(PartialRedrawTest, SmoothingTouchesOnlyTheEdges) {
    ASSERT_TRUE(window);
    against_whole_redraw = false;
    press("PlayButton", "into play");
    frames(150, "the swing into play");
    engine->clock().set_time_scale(0);  // everything stands still
    frames(2, "the board");
    std::vector<uint8_t> plain = read(0);
    // Drawn whole the once, the next frame smooths the layer.
    window->renderer().set_smoothing(4);
    frames(2, "the same board, smoothed");
    std::vector<uint8_t> smooth = read(0);
    int differ = 0;
    for (size_t p = 0; p < plain.size(); p += 4)
        if (plain[p] != smooth[p] || plain[p + 1] != smooth[p + 1] || plain[p + 2] != smooth[p + 2])
            ++differ;
    EXPECT_GT(differ, w * h / 400);
    EXPECT_LT(differ, w * h / 4);
}
