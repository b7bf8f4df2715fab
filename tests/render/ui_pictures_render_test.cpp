// The real renderer, offscreen, on a bare canvas: PNG pictures tinted, swapped and turned,
// batched by picture, and input fields typed into through real SDL events.
#include <GLES3/gl3.h>
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "platform/backend/sdl/sdl_backend.h"
#include "platform/engine.h"
#include "platform/gles3/renderer.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/render.h"
#include "platform/texture.h"
#include "platform/ui.h"

namespace fs = std::filesystem;
using namespace platform;

namespace {

fs::path temp_dir(const char* stem) {
    std::string tmpl = std::string("/tmp/") + stem + "-XXXXXX";
    return mkdtemp(tmpl.data());
}

// The colour the renderer clears to when there is no camera.
const Color kBackground{0.55f, 0.8f, 0.95f, 1};

class UiRenderTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        static fs::path cache = temp_dir("mowmaze-shaders");
        setenv("MESA_SHADER_CACHE_DIR", cache.c_str(), 1);
    }
    // An asset folder of its own: the font, and the pictures each test writes.
    UiRenderTest() : assets(make_assets()), engine(config(assets)) {
        std::string error;
        window = sdl::Backend::open(engine, {270, 480, "test"}, error);
        if (!window) ADD_FAILURE() << error;
        UiSystem::of(engine);
        canvas = &GameObject::create("Canvas");
        canvas->add_component<Canvas>();
    }
    ~UiRenderTest() override { fs::remove_all(assets); }
    static fs::path make_assets() {
        fs::path dir = temp_dir("mowmaze-ui-assets");
        fs::create_directories(dir / "fonts");
        fs::create_symlink(MOWMAZE_BUILD_DIR "/assets/fonts/Inter-Bold.otf",
                           dir / "fonts" / "Inter-Bold.otf");
        return dir;
    }
    static EngineConfig config(const fs::path& dir) {
        EngineConfig c;
        c.assets = dir;
        return c;
    }
    void frames(int n) {
        for (int i = 0; i < n && window; ++i)
            platform::run_frame(engine, *window);
    }
    void write_png(const std::string& name, const Texture& t) {
        std::string error;
        fs::create_directories(assets / "icons");
        ASSERT_TRUE(t.write_png(assets / "icons" / (name + ".png"), error)) << error;
    }
    // An object centred at canvas point `at`, w x h.
    GameObject& element(const char* name, Vector2 at, Vector2 size) {
        GameObject& o = GameObject::create(name, canvas);
        auto& r = o.add_component<RectTransform>();
        r.anchor_min = r.anchor_max = {0, 0};
        r.anchored_position = at;
        r.size_delta = size;
        return o;
    }
    Image& image(const char* name, Vector2 at, Vector2 size) {
        return element(name, at, size).add_component<Image>();
    }
    Texture shot() {
        std::string error;
        auto s = window->capture(1, error);
        EXPECT_TRUE(s) << error;
        return s ? *s : Texture(1, 1);
    }
    // The captured pixel under a canvas point.
    Color at(const Texture& img, Vector2 p) {
        float s = canvas->get_component<Canvas>()->scale();
        int x = static_cast<int>(p.x * s), y = static_cast<int>(p.y * s);
        EXPECT_TRUE(x >= 0 && y >= 0 && x < img.width() && y < img.height());
        return img.pixel(std::clamp(x, 0, img.width() - 1), std::clamp(y, 0, img.height() - 1));
    }
    static bool alike(Color a, Color b) {
        return std::abs(a.r - b.r) < 0.03f && std::abs(a.g - b.g) < 0.03f &&
               std::abs(a.b - b.b) < 0.03f;
    }
    // The darkest grey level in a canvas rectangle of a capture.
    float darkest(const Texture& img, Rect r) {
        float s = canvas->get_component<Canvas>()->scale(), low = 1;
        for (int y = int(r.min.y * s); y < int(r.max.y * s); ++y)
            for (int x = int(r.min.x * s); x < int(r.max.x * s); ++x) {
                Color c = img.pixel(x, y);
                low = std::min(low, (c.r + c.g + c.b) / 3);
            }
        return low;
    }

    LogCapture log;
    fs::path assets;
    Engine engine;
    std::unique_ptr<sdl::Backend> window;
    GameObject* canvas = nullptr;
};

#define EXPECT_COLOR(actual, expected)                                                          \
    do {                                                                                        \
        Color a_ = (actual), e_ = (expected);                                                   \
        EXPECT_TRUE(alike(a_, e_)) << "got " << a_.r << " " << a_.g << " " << a_.b << ", want " \
                                   << e_.r << " " << e_.g << " " << e_.b;                       \
    } while (0)

Color times(Color a, Color b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

}  // namespace

TEST_F(UiRenderTest, APngPictureShowsTintedAndASwapShowsTheNextFrame) {
    ASSERT_TRUE(window);
    const Color orange{0.8f, 0.6f, 0.4f, 1}, blue{0.2f, 0.4f, 1.0f, 1}, tint{0.5f, 1, 0.5f, 1};
    write_png("orange", Texture(8, 8, orange));
    write_png("blue", Texture(8, 8, blue));
    Image& logo = image("Logo", {540, 960}, {400, 400});
    logo.color = tint;
    logo.texture = engine.resources().texture("icons/orange");
    ASSERT_TRUE(logo.texture);
    frames(1);
    Texture s = shot();
    EXPECT_COLOR(at(s, {540, 960}), times(orange, tint));
    EXPECT_COLOR(at(s, {360, 780}), times(orange, tint));  // near a corner, still inside
    EXPECT_COLOR(at(s, {300, 960}), kBackground);          // outside
    EXPECT_COLOR(at(s, {540, 1200}), kBackground);

    logo.texture = engine.resources().texture("icons/blue");
    frames(1);
    EXPECT_COLOR(at(shot(), {540, 960}), times(blue, tint));
    // The orange picture is still cached by Resources; once let go, its GPU copy goes too.
    EXPECT_EQ(window->renderer().texture_count(), 2u);
    engine.resources().unload_unused();
    frames(1);
    EXPECT_EQ(window->renderer().texture_count(), 1u);

    // A missing file: an error line, and the image draws as a plain rectangle.
    logo.texture = engine.resources().texture("icons/nothing");
    EXPECT_EQ(log.errors(), 1);
    frames(1);
    EXPECT_COLOR(at(shot(), {540, 960}), tint);
    engine.resources().unload_unused();
    frames(1);
    EXPECT_EQ(window->renderer().texture_count(), 0u);

    // A picture wider than the GPU takes: one error line, and a plain rectangle again.
    GLint most = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &most);
    logo.texture = std::make_shared<const Texture>(most + 1, 1, orange);
    frames(2);
    EXPECT_EQ(log.errors(), 2);
    EXPECT_COLOR(at(shot(), {540, 960}), tint);
}

// An opaque plain rectangle that fills the screen hides the world and everything before it:
// the world is not drawn at all, and what comes after the backdrop still shows over it. A
// backdrop that is see-through, or leaves an edge of the screen, lets the world through.
TEST_F(UiRenderTest, AnOpaqueScreenFillingBackdropHidesTheWorldBehindIt) {
    ASSERT_TRUE(window);
    GameObject& eye = GameObject::create("Eye");
    eye.add_component<Camera>();
    GameObject& box = GameObject::create("Box");
    box.transform().set_position({0, 0, 4});
    box.transform().local_scale = {3, 3, 3};
    box.add_component<MeshRenderer>().material().set_color(Color{0, 0, 1, 1});
    Image& back = image("Backdrop", {540, 960}, {1080, 1920});
    image("Card", {540, 1700}, {200, 200}).color = {1, 0, 0, 1};
    const Color green{0.2f, 0.6f, 0.3f, 1};
    struct Case {
        Vector2 size;
        float alpha;
        bool hides;
        Vector2 probe;  // where the world shows when it is not hidden
    };
    for (Case c :
         {Case{{1080, 1920}, 1, true, {540, 960}}, Case{{1080, 1920}, 0.6f, false, {540, 960}},
          Case{{1080, 1900}, 1, false, {540, 4}}, Case{{1300, 2200}, 1, true, {540, 4}}}) {
        SCOPED_TRACE(testing::Message() << c.size.x << "x" << c.size.y << " alpha " << c.alpha);
        back.game_object().get_component<RectTransform>()->size_delta = c.size;
        back.color = {green.r, green.g, green.b, c.alpha};
        frames(1);
        Texture s = shot();
        EXPECT_COLOR(at(s, {540, 1700}), (Color{1, 0, 0, 1}));
        if (c.hides) {
            EXPECT_EQ(window->renderer().stats().triangles, 0);
            EXPECT_COLOR(at(s, c.probe), green);
        } else {
            EXPECT_GT(window->renderer().stats().triangles, 0);
            EXPECT_FALSE(alike(at(s, c.probe), green));
        }
    }
    EXPECT_EQ(log.errors(), 0);
}

// A mesh's material shininess sets its highlight: a small glossy box, turned through the
// angle where its face mirrors the light to the eye, shows a bright spot that a matte box
// of the same colour never does.
TEST_F(UiRenderTest, GlossyMeshesShowAHighlightThatMatteOnesLack) {
    ASSERT_TRUE(window);
    GameObject& eye = GameObject::create("Eye");
    eye.add_component<Camera>();
    GameObject& box = GameObject::create("Box");
    box.transform().set_position({0, 0, 4});
    box.transform().local_scale = {0.6f, 0.6f, 0.6f};
    MeshRenderer& mesh = box.add_component<MeshRenderer>();
    mesh.material().set_color(Color{0.4f, 0.4f, 0.4f, 1});
    auto brightest = [&](float shininess) {
        mesh.material().shininess = shininess;
        float most = 0;
        for (float turn = -60; turn <= 60; turn += 5) {
            box.transform().set_rotation(Quaternion::angle_axis(turn, {1, 0, 0}));
            frames(1);
            Texture s = shot();
            for (int y = 0; y < s.height(); ++y)
                for (int x = 0; x < s.width(); ++x) {
                    Color c = s.pixel(x, y);
                    if (std::abs(c.r - c.g) > 0.02f || std::abs(c.g - c.b) > 0.02f)
                        continue;  // the sky
                    most = std::max(most, (c.r + c.g + c.b) / 3);
                }
        }
        return most;
    };
    float matte = brightest(0), glossy = brightest(0.8f);
    EXPECT_GT(glossy, matte + 0.1f) << glossy << " " << matte;
    EXPECT_EQ(log.errors(), 0);
}

// Text shows the shapes of its letters, not the quads they are drawn on: the hole of a large
// "O" shows what lies under it, its ring the text's colour, in front of a backdrop and in
// front of a picture alike.
TEST_F(UiRenderTest, TextShowsTheShapesOfItsLettersOverShapesAndPictures) {
    ASSERT_TRUE(window);
    write_png("under", Texture(4, 4, Color{0.2f, 0.5f, 0.2f, 1}));
    const Color dark{0.1f, 0.1f, 0.25f, 1}, white{1, 1, 1, 1};
    image("Back", {540, 960}, {1080, 1920}).color = dark;
    Image& picture = image("Picture", {540, 1500}, {700, 700});
    picture.texture = engine.resources().texture("icons/under");
    for (float y : {600.0f, 1500.0f}) {
        Text& t = element("Letter", {540, y}, {700, 700}).add_component<Text>();
        t.text = "O";
        t.font_size = 500;
        t.color = white;
    }
    frames(1);
    Texture s = shot();
    for (auto [y, under] :
         {std::pair{600.0f, dark}, std::pair{1500.0f, Color{0.2f, 0.5f, 0.2f, 1}}}) {
        SCOPED_TRACE(testing::Message() << "letter at " << y);
        EXPECT_COLOR(at(s, {540, y}), under);  // the hole
        int ring = 0;
        for (float x = 200; x < 880; x += 4)
            ring += alike(at(s, {x, y}), white);
        EXPECT_GT(ring, 10);
    }
    EXPECT_EQ(log.errors(), 0);
}

// A screen of UI only makes the UI's two programs of plain shapes (their smoothed edges and
// their flat insides) alone; the first frame with a camera makes the programs of the world,
// and what they draw shows at once.
TEST_F(UiRenderTest, ProgramsAreMadeWhenAFrameFirstDrawsWithThem) {
    if (!window) return;
    image("Card", {540, 1700}, {200, 200}).color = {1, 0, 0, 1};
    frames(1);
    EXPECT_EQ(window->renderer().program_count(), 2u);
    EXPECT_COLOR(at(shot(), {540, 1700}), (Color{1, 0, 0, 1}));
    EXPECT_COLOR(at(shot(), {540, 960}), kBackground);

    GameObject& eye = GameObject::create("Eye");
    eye.add_component<Camera>();
    GameObject& box = GameObject::create("Box");
    box.transform().set_position({0, 0, 4});
    box.transform().local_scale = {3, 3, 3};
    box.add_component<MeshRenderer>().material().set_color(Color{0, 0, 1, 1});
    frames(1);
    EXPECT_GT(window->renderer().program_count(), 2u);
    Texture img = shot();
    EXPECT_COLOR(at(img, {540, 1700}), (Color{1, 0, 0, 1}));  // the UI over the world
    Color seen = at(img, {540, 960});                         // the box, lit, in the middle
    EXPECT_LT(seen.r, 0.2f);
    EXPECT_GT(seen.b, 0.3f);
    EXPECT_EQ(log.errors(), 0);
}

// Every Latin-1 character, each in a cell of its own and all on one screen: each glyph is
// rasterised into the font texture as it is first drawn, and every one finds room.
TEST_F(UiRenderTest, EveryLatin1CharacterShowsOnOneScreen) {
    if (!window) return;
    constexpr int kColumns = 16;
    constexpr float kW = 1080.0f / kColumns, kH = 1920.0f / 14;
    auto cell = [&](int i) {
        Vector2 at{(i % kColumns + 0.5f) * kW, 1920 - (i / kColumns + 0.5f) * kH};
        return Rect{at - Vector2{kW * 0.4f, kH * 0.4f}, at + Vector2{kW * 0.4f, kH * 0.4f}};
    };
    for (int i = 0; i < 224; ++i) {
        uint32_t cp = 32 + i;
        std::string utf8 = cp < 128 ? std::string(1, char(cp))
                                    : std::string{char(0xC0 | (cp >> 6)), char(0x80 | (cp & 63))};
        Rect r = cell(i);
        auto& t = element("Glyph", r.center(), r.size()).add_component<Text>();
        t.text = utf8;
        t.font_size = 90;
        t.color = {0, 0, 0, 1};
    }
    frames(1);
    Texture img = shot();
    std::string blank;
    for (int i = 0; i < 224; ++i)
        if (darkest(img, cell(i)) > 0.5f) blank += " " + std::to_string(32 + i);
    EXPECT_EQ(blank, " 32 160");  // the space and the no-break space
    EXPECT_EQ(log.errors(), 0);
}

TEST_F(UiRenderTest, PlainShapesDrawnBeforeTheFirstPictureStillShow) {
    ASSERT_TRUE(window);
    const Color green{0.2f, 0.8f, 0.3f, 1}, orange{0.8f, 0.6f, 0.4f, 1};
    image("Plain", {300, 960}, {200, 200}).color = green;
    Image& pic = image("Picture", {780, 960}, {200, 200});
    pic.texture = std::make_shared<const Texture>(8, 8, orange);
    frames(1);
    Texture s = shot();
    EXPECT_COLOR(at(s, {300, 960}), green);
    EXPECT_COLOR(at(s, {780, 960}), orange);
}

TEST_F(UiRenderTest, SwappingPicturesEveryFrameKeepsOnlyTheShownOne) {
    ASSERT_TRUE(window);
    Image& spinner = image("Spinner", {540, 960}, {300, 300});
    for (int i = 0; i < 40; ++i) {
        spinner.texture = std::make_shared<const Texture>(4, 4, Color{i / 40.0f, 0.5f, 0.25f, 1});
        frames(1);
        ASSERT_EQ(window->renderer().texture_count(), 1u) << "frame " << i;
    }
    EXPECT_COLOR(at(shot(), {540, 960}), (Color{39 / 40.0f, 0.5f, 0.25f, 1}));

    // A new picture in the very place of one just let go, as an allocator may hand out,
    // is still new.
    const Color red = Color::red(), green{0.1f, 0.9f, 0.2f, 1};
    Texture slot(4, 4, red);
    auto in_slot = [&] { return std::shared_ptr<const Texture>(&slot, [](const Texture*) {}); };
    spinner.texture = in_slot();
    frames(1);
    EXPECT_COLOR(at(shot(), {540, 960}), red);
    spinner.texture.reset();
    slot = Texture(4, 4, green);
    spinner.texture = in_slot();
    frames(1);
    EXPECT_COLOR(at(shot(), {540, 960}), green);
    EXPECT_EQ(window->renderer().texture_count(), 1u);
}

TEST_F(UiRenderTest, APictureIsUprightAndTurnsWithItsRectangle) {
    ASSERT_TRUE(window);
    // Four quadrants, written as a PNG (top row first in the file).
    const Color red = Color::red(), green{0, 1, 0, 1}, blue{0, 0, 1, 1}, white = Color::white();
    Texture quads(2, 2);
    quads.set_pixel(0, 1, red);  // top left
    quads.set_pixel(1, 1, green);
    quads.set_pixel(0, 0, blue);  // bottom left
    quads.set_pixel(1, 0, white);
    write_png("quads", quads);
    Image& pic = image("Picture", {540, 960}, {400, 200});
    pic.texture = engine.resources().texture("icons/quads");
    frames(1);
    Texture s = shot();
    EXPECT_COLOR(at(s, {440, 1010}), red);
    EXPECT_COLOR(at(s, {640, 1010}), green);
    EXPECT_COLOR(at(s, {440, 910}), blue);
    EXPECT_COLOR(at(s, {640, 910}), white);
    EXPECT_COLOR(at(s, {720, 910}), white);         // the long side is across...
    EXPECT_COLOR(at(s, {540, 1140}), kBackground);  // ...and the short side upward

    // A quarter turn counter-clockwise: the right end goes up, the top goes left.
    pic.game_object().get_component<RectTransform>()->rotation = 90;
    frames(1);
    s = shot();
    EXPECT_COLOR(at(s, {490, 860}), red);
    EXPECT_COLOR(at(s, {490, 1060}), green);
    EXPECT_COLOR(at(s, {590, 860}), blue);
    EXPECT_COLOR(at(s, {590, 1060}), white);
    EXPECT_COLOR(at(s, {720, 960}), kBackground);
    EXPECT_COLOR(at(s, {590, 1140}), white);
    EXPECT_EQ(log.errors(), 0);
}

TEST_F(UiRenderTest, PicturesOfOneTextureShareADrawCall) {
    ASSERT_TRUE(window);
    write_png("a", Texture(4, 4, Color{1, 0, 0, 1}));
    write_png("b", Texture(4, 4, Color{0, 0, 1, 1}));
    auto a = engine.resources().texture("icons/a"), b = engine.resources().texture("icons/b");
    image("One", {200, 200}, {100, 100}).texture = a;
    frames(1);
    int one = window->renderer().stats().draw_calls;

    // Many more pictures of the same texture, with plain shapes and text between them: one
    // run for the pictures, one for the shapes and one for the text.
    for (int i = 0; i < 12; ++i) {
        Vector2 p{150.0f + 60 * i, 600};
        image("Icon", p, {50, 50}).texture = a;
        Image& plain = image("Plain", p + Vector2{0, 100}, {50, 50});
        plain.shape = i % 2 ? Shape::Circle : Shape::RoundedRectangle;
        element("Label", p + Vector2{0, 200}, {50, 50}).add_component<Text>().text = "x";
    }
    frames(1);
    EXPECT_EQ(window->renderer().stats().draw_calls, one + 2);

    // Another texture on its own is one more run; a picture of the first texture over it
    // must come after it, so it splits the first texture's run.
    image("Other", {540, 1400}, {100, 100}).texture = b;
    frames(1);
    EXPECT_EQ(window->renderer().stats().draw_calls, one + 3);
    image("Again", {620, 1400}, {100, 100}).texture = a;
    frames(1);
    EXPECT_EQ(window->renderer().stats().draw_calls, one + 4);
    Texture s = shot();
    EXPECT_COLOR(at(s, {520, 1400}), (Color{0, 0, 1, 1}));
    EXPECT_COLOR(at(s, {580, 1400}), (Color{1, 0, 0, 1}));  // drawn over the other
    EXPECT_COLOR(at(s, {650, 1400}), (Color{1, 0, 0, 1}));
}

TEST_F(UiRenderTest, FieldsTakeTypedTextFromSdlAndShowTextPlaceholderAndCaret) {
    ASSERT_TRUE(window);
    GameObject& o = element("Name", {540, 960}, {800, 160});
    o.add_component<Image>().color = Color::white();
    InputField& f = o.add_component<InputField>();
    f.text_color = {0, 0, 0, 1};
    f.font_size = 80;
    std::vector<std::string> ends;
    f.on_end_edit.push_back([&](const std::string& t) { ends.push_back(t); });
    Rect box = ui_rect(o);
    Rect left{box.min + Vector2{10, 10}, {box.min.x + 60, box.max.y - 10}};  // where the caret is
    frames(1);
    EXPECT_GT(darkest(shot(), box), 0.9f);  // empty, no caret
    f.placeholder = "Name";
    frames(1);
    float placeholder_ink = darkest(shot(), box);
    EXPECT_LT(placeholder_ink, 0.8f);  // the placeholder shows...
    EXPECT_GT(placeholder_ink, 0.4f);  // ...dimmed
    EXPECT_FALSE(SDL_IsTextInputActive());

    auto push_key = [](Uint32 type, SDL_Keycode sym, int repeat) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = sym;
        e.key.repeat = static_cast<Uint8>(repeat);
        SDL_PushEvent(&e);
    };
    auto push_text = [](const char* t) {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        std::strncpy(e.text.text, t, sizeof e.text.text - 1);
        SDL_PushEvent(&e);
    };
    push_text("lost");  // no field focused: text input is off, nothing arrives

    // A real mouse click on the field focuses it and turns text input on.
    Vector2 c = screen_center(o);
    for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
        SDL_Event e{};
        e.type = type;
        e.button.x = int(c.x), e.button.y = int(c.y), e.button.button = SDL_BUTTON_LEFT;
        SDL_PushEvent(&e);
    }
    frames(1);
    ASSERT_TRUE(f.focused());
    EXPECT_TRUE(SDL_IsTextInputActive());
    f.placeholder.clear();
    frames(1);
    EXPECT_LT(darkest(shot(), left), 0.2f);  // the caret, at the start

    push_text("Mow");
    push_text("er");
    frames(1);
    push_key(SDL_KEYDOWN, SDLK_BACKSPACE, 0);
    push_key(SDL_KEYDOWN, SDLK_BACKSPACE, 1);  // held: the system repeats it
    push_key(SDL_KEYUP, SDLK_BACKSPACE, 0);
    frames(1);
    EXPECT_EQ(f.text, "Mow");
    push_key(SDL_KEYDOWN, SDLK_KP_ENTER, 0);
    push_key(SDL_KEYUP, SDLK_KP_ENTER, 0);
    frames(1);
    EXPECT_EQ(ends, (std::vector<std::string>{"Mow"}));
    EXPECT_FALSE(f.focused());
    EXPECT_FALSE(SDL_IsTextInputActive());
    push_text("x");
    frames(1);
    EXPECT_EQ(f.text, "Mow");

    // Typed text is drawn at full strength, darker than the placeholder was.
    Texture s = shot();
    EXPECT_LT(darkest(s, box), 0.2f);
    EXPECT_LT(darkest(s, box), placeholder_ink - 0.3f);

    // Longer than the field: the start scrolls out on the left, nothing spills past its
    // sides, and the caret stays in view at the end.
    f.focus();
    frames(1);  // text input goes on with the frame
    push_text("WWWWWWWWWWWWWWWWWWWWWWWWWWWWWW");
    frames(1);
    ASSERT_EQ(f.text.size(), 33u);
    s = shot();
    Rect right_end{{box.max.x - 130, box.min.y + 10}, {box.max.x - 4, box.max.y - 10}};
    EXPECT_LT(darkest(s, right_end), 0.2f);
    EXPECT_GT(darkest(s, {{box.min.x - 40, box.min.y}, {box.min.x - 4, box.max.y}}), 0.5f);
    EXPECT_GT(darkest(s, {{box.max.x + 4, box.min.y}, {box.max.x + 40, box.max.y}}), 0.5f);
    if (const char* dir = std::getenv("MOWMAZE_UI_SHOTS")) {
        std::string error;
        s.write_png(fs::path(dir) / "input_field.png", error);
    }
    EXPECT_EQ(log.errors(), 0);
}

// A shape is drawn as its flat inside and the smoothed ring around it: see-through, it
// shows no seam where they meet, nothing drawn twice and no gap, turned or not.
TEST_F(UiRenderTest, ASeeThroughShapeIsEvenAllOverItsInside) {
    ASSERT_TRUE(window);
    struct Case {
        Shape shape;
        float radius, turn;
    } cases[] = {{Shape::RoundedRectangle, 80, 0},
                 {Shape::RoundedRectangle, 0, 0},
                 {Shape::Circle, 0, 0},
                 {Shape::RoundedRectangle, 60, 30}};
    for (const Case& c : cases) {
        GameObject& o = element("Card", {540, 960}, {640, 480});
        o.get_component<RectTransform>()->rotation = c.turn;
        Image& card = o.add_component<Image>();
        card.shape = c.shape;
        card.corner_radius = c.radius;
        card.color = {1, 0, 0, 0.5f};
        frames(1);
        Texture s = shot();
        const Color middle = at(s, {540, 960});
        EXPECT_FALSE(alike(middle, kBackground));
        // Every pixel at least two pixels inside the shape's edge, in the card's own frame.
        const float unit = 1 / canvas->get_component<Canvas>()->scale(), margin = 2 * unit;
        const float turn = c.turn * kDegToRad;
        int uneven = 0;
        for (int y = 0; y < s.height(); ++y)
            for (int x = 0; x < s.width(); ++x) {
                Vector2 p{(x + 0.5f) * unit - 540, (y + 0.5f) * unit - 960};
                Vector2 q{std::cos(turn) * p.x + std::sin(turn) * p.y,
                          -std::sin(turn) * p.x + std::cos(turn) * p.y};
                float d;
                if (c.shape == Shape::Circle) {
                    d = q.magnitude() - 240;
                } else {
                    Vector2 e{std::abs(q.x) - (320 - c.radius), std::abs(q.y) - (240 - c.radius)};
                    d = Vector2{std::max(e.x, 0.0f), std::max(e.y, 0.0f)}.magnitude() +
                        std::min(std::max(e.x, e.y), 0.0f) - c.radius;
                }
                Color got = s.pixel(x, y);
                if (d < -margin && (got.r != middle.r || got.g != middle.g || got.b != middle.b))
                    ++uneven;
            }
        EXPECT_EQ(uneven, 0) << "shape " << static_cast<int>(c.shape) << ", radius " << c.radius
                             << ", turned " << c.turn;
        engine.destroy(o);
        frames(1);
    }
}

// A picture is drawn only where it shows anything, turned or not: a block at one corner and
// a small one near the other, nothing between, still show where they are.
TEST_F(UiRenderTest, APictureShowsAllItShowsWhenDrawnOnlyWhereItDoes) {
    ASSERT_TRUE(window);
    const Color red{1, 0, 0, 1}, green{0, 1, 0, 1};
    Texture t(32, 32, Color{1, 1, 1, 0});
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            t.set_pixel(x, y, red);  // the bottom left corner
    for (int y = 26; y < 28; ++y)
        for (int x = 28; x < 30; ++x)
            t.set_pixel(x, y, green);  // near the top right one
    write_png("sparse", t);
    Image& pic = image("Sparse", {540, 960}, {512, 512});
    pic.texture = engine.resources().texture("icons/sparse");
    // The canvas point of a pixel's middle (both count from the bottom left), the picture
    // turned `degrees` counter-clockwise about its middle.
    auto spot = [](float x, float y, float degrees) {
        Vector2 d{(x + 0.5f) * 16 - 256, (y + 0.5f) * 16 - 256};
        float a = degrees * kDegToRad;
        return Vector2{540 + std::cos(a) * d.x - std::sin(a) * d.y,
                       960 + std::sin(a) * d.x + std::cos(a) * d.y};
    };
    for (float turn : {0.0f, 90.0f, 35.0f}) {
        pic.game_object().get_component<RectTransform>()->rotation = turn;
        frames(1);
        Texture s = shot();
        SCOPED_TRACE(turn);
        EXPECT_COLOR(at(s, spot(1.5f, 1.5f, turn)), red);
        EXPECT_COLOR(at(s, spot(28.5f, 26.5f, turn)), green);
        EXPECT_COLOR(at(s, spot(16, 16, turn)), kBackground);
    }
    EXPECT_EQ(log.errors(), 0);
}

// A sparse picture is drawn only where it shows anything, in parts around its empty middle.
// The screen is still what the whole quad draws, to the last faint pixel its filtering
// spreads and with no pixel where two parts meet drawn twice: magnified, near its own size
// and shrunk, turned or not, each against the same picture drawn whole (with rounded
// corners too small to see, which are never cut to a hull).
TEST_F(UiRenderTest, ASparsePictureDrawnWhereItShowsIsTheWholeQuadPixelForPixel) {
    ASSERT_TRUE(window);
    // Soft spokes around an empty middle, and a lone faint pixel off them.
    Texture t(96, 96, Color{1, 1, 1, 0});
    for (int y = 0; y < 96; ++y)
        for (int x = 0; x < 96; ++x) {
            float dx = (x + 0.5f) / 48 - 1, dy = (y + 0.5f) / 48 - 1;
            float r = std::sqrt(dx * dx + dy * dy), a = std::atan2(dy, dx);
            float spoke = std::clamp((std::cos(a * 7) - 0.3f) * 2, 0.0f, 1.0f);
            float alpha = spoke * std::clamp((r - 0.4f) * 5, 0.0f, 1.0f) *
                          std::clamp((0.9f - r) * 5, 0.0f, 1.0f);
            t.set_pixel(x, y, Color{1, 0.6f, 0.2f, alpha});
        }
    t.set_pixel(20, 80, Color{0.2f, 0.4f, 1, 0.02f});
    write_png("spokes", t);
    Image& pic = image("Spokes", {540, 960}, {1000, 1000});
    pic.texture = engine.resources().texture("icons/spokes");
    RectTransform& rt = *pic.game_object().get_component<RectTransform>();
    // 1000 canvas units are 250 pixels; 300 are 75, 200 are 50.
    for (float side : {1000.0f, 300.0f, 200.0f})
        for (float turn : {0.0f, 35.0f}) {
            SCOPED_TRACE(testing::Message() << side << " units, turned " << turn);
            rt.size_delta = {side, side};
            rt.rotation = turn;
            pic.shape = Shape::Rectangle;
            frames(1);
            Texture cut = shot();
            pic.shape = Shape::RoundedRectangle;
            pic.corner_radius = 0.01f;
            frames(1);
            Texture whole = shot();
            int differ = 0, shown = 0;
            for (int y = 0; y < cut.height(); ++y)
                for (int x = 0; x < cut.width(); ++x) {
                    Color a = cut.pixel(x, y), b = whole.pixel(x, y);
                    shown += !alike(b, kBackground);
                    // Picture coordinates spread over other triangles round a little apart.
                    bool d = std::max({std::abs(a.r - b.r), std::abs(a.g - b.g),
                                       std::abs(a.b - b.b)}) > 1.5f / 255;
                    differ += d;
                }
            EXPECT_GT(shown, 100);
            EXPECT_EQ(differ, 0);
        }
    EXPECT_EQ(log.errors(), 0);
}
