// Pictures and turns in the UI model, headless: textures read from real PNG files through
// Resources, where an image's picture goes in its rectangle, and pointers on turned elements.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/input.h"
#include "platform/resources.h"
#include "platform/texture.h"
#include "platform/ui.h"
#include "tests/platform/probe.h"

namespace fs = std::filesystem;
using namespace platform;
using test::EngineTest;

namespace {

struct TempDir {
    TempDir() {
        char tmpl[] = "/tmp/mowmaze-pictures-XXXXXX";
        path = mkdtemp(tmpl);
    }
    ~TempDir() { fs::remove_all(path); }
    fs::path path;
};

void write_png(const fs::path& file, int w, int h, Color c) {
    fs::create_directories(file.parent_path());
    std::string error;
    ASSERT_TRUE(Texture(w, h, c).write_png(file, error)) << error;
}

}  // namespace

TEST(UiPictures, TexturesAreReadOnceAndSharedPerFile) {
    LogCapture log;
    TempDir dir;
    write_png(dir.path / "icons" / "logo.png", 3, 2, Color{0.2f, 0.4f, 0.6f, 1});
    write_png(dir.path / "icons" / "star.png", 1, 1, Color::red());
    std::ofstream(dir.path / "icons" / "broken.png") << "not a png at all";
    Resources res(dir.path);

    std::shared_ptr<const Texture> a = res.texture("icons/logo");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->width(), 3);
    EXPECT_EQ(a->height(), 2);
    EXPECT_EQ(a->pixel(2, 1), a->pixel(0, 0));
    EXPECT_NEAR(a->pixel(1, 1).b, 0.6f, 1.0f / 255);
    EXPECT_EQ(res.texture("icons/logo.png"), a);  // the same file, the same texture
    EXPECT_NE(res.texture("icons/star"), a);
    EXPECT_EQ(res.cached_textures(), 2u);
    EXPECT_EQ(log.errors(), 0);

    // Bad paths and files: nothing, one error line each (not one per call).
    struct Case {
        const char* path;
        const char* says;
    };
    for (const Case& c : {Case{"icons/missing", "no such asset"}, Case{"icons/broken", "broken"},
                          Case{"../outside", "inside the asset folder"}, Case{"", "inside"}}) {
        SCOPED_TRACE(c.path);
        log.clear();
        EXPECT_EQ(res.texture(c.path), nullptr);
        EXPECT_EQ(res.texture(c.path), nullptr);
        EXPECT_EQ(log.errors(), 1);
        EXPECT_TRUE(log.contains(c.says));
    }

    // Only what nobody holds any more is forgotten; asked for again, it is read again.
    res.unload_unused();
    EXPECT_EQ(res.cached_textures(), 1u);
    EXPECT_EQ(res.texture("icons/logo"), a);
    std::weak_ptr<const Texture> gone = res.texture("icons/star");
    EXPECT_FALSE(gone.expired());
    EXPECT_EQ(res.cached_textures(), 2u);
    a.reset();
    res.unload_unused();
    EXPECT_EQ(res.cached_textures(), 0u);
    EXPECT_TRUE(gone.expired());
}

TEST(UiPictures, KeptAspectFitsThePictureInsideTheRectangle) {
    struct Case {
        int w, h;
        bool keep;
        Rect drawn;
    };
    const Rect r{{100, 100}, {500, 300}};  // 400 x 200
    for (const Case& c : {Case{10, 10, true, {{200, 100}, {400, 300}}},
                          Case{40, 10, true, {{100, 150}, {500, 250}}}, Case{20, 10, true, r},
                          Case{10, 40, true, {{275, 100}, {325, 300}}}, Case{10, 10, false, r}}) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        Image img;
        img.texture = std::make_shared<const Texture>(c.w, c.h);
        img.preserve_aspect = c.keep;
        Rect d = img.drawn_rect(r);
        EXPECT_EQ(d.min, c.drawn.min);
        EXPECT_EQ(d.max, c.drawn.max);
    }
    Image plain;  // no picture: nothing to keep
    plain.preserve_aspect = true;
    EXPECT_EQ(plain.drawn_rect(r).min, r.min);
    EXPECT_EQ(plain.drawn_rect(r).max, r.max);
}

namespace {

class TurnedUiTest : public EngineTest {
  protected:
    TurnedUiTest() {
        UiSystem::of(engine);
        engine.display().set_size(540, 960);
        canvas = &GameObject::create("Canvas");
        canvas->add_component<Canvas>();
    }
    // A rectangle centred at (x, y), w x h canvas units, turned by `deg`.
    RectTransform& rect(const char* name, float x, float y, float w, float h, float deg,
                        GameObject* parent = nullptr) {
        GameObject& o = GameObject::create(name, parent ? parent : canvas);
        auto& r = o.add_component<RectTransform>();
        r.anchor_min = r.anchor_max = {0, 0};
        r.anchored_position = {x, y};
        r.size_delta = {w, h};
        r.rotation = deg;
        return r;
    }
    static Vector2 to_screen(Vector2 canvas_pt) {
        return {canvas_pt.x * 0.5f, 960 - canvas_pt.y * 0.5f};
    }
    bool clicks_at(Vector2 canvas_pt) {
        int before = clicks;
        Input::of(engine).tap(to_screen(canvas_pt));
        frames(1);
        return clicks > before;
    }
    GameObject* canvas;
    int clicks = 0;
};

}  // namespace

TEST_F(TurnedUiTest, PointersHitATurnedButtonWhereItIsDrawn) {
    // A bar 600 wide, 100 high, centred at (540, 960), stood upright by a quarter turn.
    RectTransform& bar = rect("Bar", 540, 960, 600, 100, 90);
    bar.game_object().add_component<Image>();
    bar.game_object().add_component<Button>().on_click.push_back([this] { ++clicks; });

    struct Case {
        Vector2 at;
        bool hit;
    };
    for (const Case& c :
         {Case{{540, 960}, true}, Case{{540, 1200}, true}, Case{{540, 720}, true},
          Case{{800, 960}, false}, Case{{300, 960}, false}, Case{{600, 1240}, false}}) {
        SCOPED_TRACE(std::to_string(c.at.x) + "," + std::to_string(c.at.y));
        EXPECT_EQ(clicks_at(c.at), c.hit);
    }
    bar.rotation = 0;  // lying down again
    EXPECT_TRUE(clicks_at({800, 960}));
    EXPECT_FALSE(clicks_at({540, 1200}));
}

TEST_F(TurnedUiTest, ChildrenTurnWithTheirParentAroundItsPivot) {
    // A panel turned a half turn around its bottom-left corner; a child near its right end.
    RectTransform& panel = rect("Panel", 200, 300, 400, 200, 180);
    panel.pivot = {0, 0};
    GameObject& child = GameObject::create("Child", &panel.game_object());
    auto& cr = child.add_component<RectTransform>();
    cr.anchor_min = cr.anchor_max = {1, 0.5f};
    cr.anchored_position = {-50, 0};
    cr.size_delta = {60, 60};
    EXPECT_EQ(cr.rect().center(), (Vector2{550, 400}));  // the layout ignores turns
    // Drawn half a turn around (200, 300): at (-150, 200).
    auto near = [](Vector2 a, Vector2 b) { return (a - b).magnitude() < 1e-3f; };
    EXPECT_PRED2(near, ui_to_canvas(child, cr.rect().center()), (Vector2{-150, 200}));
    EXPECT_PRED2(near, canvas_to_ui(child, {-150, 200}), (Vector2{550, 400}));
    Vector2 s = screen_center(child);
    EXPECT_NEAR(s.x, -75, 1e-3);
    EXPECT_NEAR(s.y, 860, 1e-3);

    // A slider on a quarter-turned panel reads along its own length.
    RectTransform& upright = rect("Upright", 540, 960, 800, 100, 90);
    Slider& sl = upright.game_object().add_component<Slider>();
    upright.game_object().add_component<Image>();
    Input::of(engine).tap(to_screen({540, 960 + 200}));  // a quarter of the way from its middle
    frames(1);
    EXPECT_NEAR(sl.value(), 0.75f, 1e-4);
}
