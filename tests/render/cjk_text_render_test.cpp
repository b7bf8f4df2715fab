// Text beyond Latin-1 through the real renderer, offscreen: Chinese characters are drawn
// from the fallback font (fonts/wqy-microhei) and take their room in the line; without that
// font they are left out with one error line, and the Latin text around them still shows.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/backend.h"
#include "platform/backend/sdl/sdl_backend.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/texture.h"
#include "platform/ui.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;
using namespace platform;

namespace {

fs::path temp_dir(const char* stem) {
    std::string tmpl = std::string("/tmp/") + stem + "-XXXXXX";
    return mkdtemp(tmpl.data());
}

// Fills an asset folder with the UI font and, if told, the fallback font.
const fs::path& fonts(const test::TempDir& assets, bool with_fallback) {
    const fs::path& dir = assets.path();
    fs::create_directories(dir / "fonts");
    fs::create_symlink(MOWMAZE_BUILD_DIR "/assets/fonts/Inter-Bold.otf",
                       dir / "fonts" / "Inter-Bold.otf");
    if (with_fallback)
        fs::create_symlink(MOWMAZE_BUILD_DIR "/assets/fonts/wqy-microhei.ttc",
                           dir / "fonts" / "wqy-microhei.ttc");
    return dir;
}

class CjkText : public ::testing::TestWithParam<bool> {
  protected:
    static void SetUpTestSuite() {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        static fs::path cache = temp_dir("mowmaze-shaders");
        setenv("MESA_SHADER_CACHE_DIR", cache.c_str(), 1);
    }
    CjkText() : engine(config(fonts(assets, GetParam()))) {
        std::string error;
        window = sdl::Backend::open(engine, {540, 960, "test"}, error);
        if (!window) ADD_FAILURE() << error;
        UiSystem::of(engine);
        canvas = &GameObject::create("Canvas");
        canvas->add_component<Canvas>();
    }
    ~CjkText() override { window.reset(); }
    static EngineConfig config(const fs::path& dir) {
        EngineConfig c;
        c.assets = dir;
        return c;
    }
    // A black left-aligned line in a white band 1000 x 120 canvas units at height `y`.
    void line(const char* name, float y, const std::string& text) {
        GameObject& o = GameObject::create(name, canvas);
        auto& r = o.add_component<RectTransform>();
        r.anchor_min = r.anchor_max = r.pivot = {0, 0};
        r.anchored_position = {40, y};
        r.size_delta = {1000, 120};
        o.add_component<Image>().color = Color::white();
        GameObject& label = GameObject::create(std::string(name) + "Text", &o);
        label.add_component<RectTransform>().stretch();
        auto& t = label.add_component<Text>();
        t.text = text;
        t.font_size = 80;
        t.alignment = TextAlign::Left;
        t.color = {0, 0, 0, 1};
    }
    // The columns of a band's capture (canvas height y) holding ink, left to right: where the
    // text starts and ends, and how many columns carry any.
    struct Ink {
        int first = -1, last = -1, columns = 0;
    };
    Ink ink(const Texture& shot, float y) {
        Ink out;
        float s = canvas->get_component<Canvas>()->scale();
        for (int x = int(40 * s); x < int(1040 * s); ++x) {
            bool any = false;
            for (int py = int((y + 10) * s); py < int((y + 110) * s) && !any; ++py) {
                Color c = shot.pixel(x, py);
                any = (c.r + c.g + c.b) / 3 < 0.5f;
            }
            if (!any) continue;
            if (out.first < 0) out.first = x;
            out.last = x;
            ++out.columns;
        }
        return out;
    }
    Texture frame() {
        platform::run_frame(engine, *window);
        std::string error;
        auto s = window->capture(1, error);
        EXPECT_TRUE(s) << error;
        return s ? *s : Texture(1, 1);
    }

    LogCapture log;
    test::TempDir assets{"mowmaze-cjk-assets"};
    Engine engine;
    std::unique_ptr<sdl::Backend> window;
    GameObject* canvas = nullptr;
};

TEST_P(CjkText, ChineseDrawsFromTheFallbackFontOrIsLeftOutWithOneError) {
    if (!window) return;
    const bool fallback = GetParam();
    // Capture rows run from the bottom, as canvas units do.
    line("Chinese", 1500, "支付成功");
    line("Mixed", 1300, "Pay 支付 ok");
    line("Latin", 1100, "Pay  ok");
    Texture shot = frame();
    Ink chinese = ink(shot, 1500), mixed = ink(shot, 1300), latin = ink(shot, 1100);
    ASSERT_GT(latin.columns, 0);
    if (fallback) {
        // Four characters of about one em each (80 units, 40 pixels): wider than "Pay  ok".
        EXPECT_GT(chinese.last - chinese.first, 4 * 30);
        // The Chinese word pushes "ok" to the right of where it ends without it.
        EXPECT_GT(mixed.last, latin.last + 50);
        EXPECT_EQ(log.errors(), 0);
    } else {
        EXPECT_EQ(chinese.columns, 0);
        EXPECT_EQ(mixed.last, latin.last);  // "Pay " and " ok" meet where the word was
        EXPECT_EQ(log.count("no fallback font"), 1);
        frame();
        EXPECT_EQ(log.count("no fallback font"), 1);  // said once, not every frame
    }
}

INSTANTIATE_TEST_SUITE_P(Fonts, CjkText, ::testing::Values(true, false), [](const auto& info) {
    return info.param ? "WithFallback" : "UIFontOnly";
});

// A font file cut short (a failed copy, a full disk) is checked before the font reader,
// which trusts what it reads, gets it: the UI font's makes the window refuse to open with
// the reason; the fallback's leaves Chinese out with a line, and the game draws on.
TEST(DamagedFonts, AFontCutShortIsRefusedWithTheReasonAndNothingAborts) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    auto cut = [](const fs::path& from, const fs::path& to) {
        std::ifstream in(from, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), {});
        std::ofstream(to, std::ios::binary) << bytes.substr(0, bytes.size() / 2);
    };
    const fs::path built = MOWMAZE_BUILD_DIR "/assets/fonts";
    for (bool ui_font : {true, false}) {
        SCOPED_TRACE(ui_font ? "the UI font" : "the fallback font");
        test::TempDir assets("mowmaze-fonts");
        fs::create_directories(assets.path() / "fonts");
        const fs::path ui = assets.path() / "fonts" / "Inter-Bold.otf";
        const fs::path fallback = assets.path() / "fonts" / "wqy-microhei.ttc";
        if (ui_font) {
            cut(built / "Inter-Bold.otf", ui);
            fs::create_symlink(built / "wqy-microhei.ttc", fallback);
        } else {
            fs::create_symlink(built / "Inter-Bold.otf", ui);
            cut(built / "wqy-microhei.ttc", fallback);
        }
        LogCapture log;
        EngineConfig c;
        c.assets = assets.path();
        Engine engine(std::move(c));
        std::string error;
        auto window = sdl::Backend::open(engine, {540, 960, "test"}, error);
        if (ui_font) {
            EXPECT_FALSE(window);
            EXPECT_NE(error.find("cannot read font " + ui.string()), std::string::npos) << error;
            EXPECT_NE(error.find("cut short"), std::string::npos) << error;
            continue;
        }
        ASSERT_TRUE(window) << error;
        UiSystem::of(engine);
        GameObject& canvas = GameObject::create("Canvas");
        canvas.add_component<Canvas>();
        GameObject& o = GameObject::create("Line", &canvas);
        o.add_component<RectTransform>().stretch();
        o.add_component<Text>().text = "Pay 支付 ok";
        for (int i = 0; i < 3; ++i)
            ASSERT_TRUE(run_frame(engine, *window));
        EXPECT_EQ(log.count("cannot read font " + fallback.string()), 1);
        window.reset();
    }
}

}  // namespace
