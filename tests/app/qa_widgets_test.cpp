// The script commands for controls the play scene does not have yet (sliders, input fields):
// the real script runner on the real game session, in a small form scene opened in place of
// the first scene, so that `slide`, `type` and `key` go through the real pointer dispatch and
// text entry.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "app/GameSession.h"
#include "app/ScriptRunner.h"
#include "platform/ui.h"

namespace {

using platform::GameObject;

struct Seen {
    std::vector<float> volumes;
    std::vector<std::string> names;
};

GameObject& control(const char* name, GameObject& canvas, platform::Vector2 at,
                    platform::Vector2 size) {
    GameObject& o = GameObject::create(name, &canvas);
    auto& r = o.add_component<platform::RectTransform>();
    r.anchored_position = at;
    r.size_delta = size;
    o.add_component<platform::Image>();
    return o;
}

struct FormRun : ::testing::Test {
    FormRun() {
        char tmpl[] = "/tmp/mowmaze-form-XXXXXX";
        dir = mkdtemp(tmpl);
    }
    ~FormRun() override { std::filesystem::remove_all(dir); }

    // Runs `text` against the form scene; returns what the runner returned.
    int run(const std::string& text) {
        app::Options opt;
        opt.headless = true;
        opt.data_dir = dir;
        std::string error;
        int code = 0;
        auto game = app::GameSession::start(opt, error, code);
        EXPECT_TRUE(game) << error;
        platform::Engine& e = game->engine();
        int form = e.add_scene("Form", [this] {
            GameObject& canvas = GameObject::create("Canvas");
            canvas.add_component<platform::Canvas>();
            auto& slider =
                control("Volume", canvas, {0, 300}, {600, 80}).add_component<platform::Slider>();
            slider.on_value_changed.push_back([this](float v) { seen.volumes.push_back(v); });
            auto& field = control("NameField", canvas, {0, 0}, {600, 100})
                              .add_component<platform::InputField>();
            field.on_end_edit.push_back([this](const std::string& t) { seen.names.push_back(t); });
            GameObject& off = control("Locked", canvas, {0, -300}, {600, 100});
            off.add_component<platform::InputField>().is_interactable = false;
            // A card over the lower half of the slider's row.
            control("Cover", canvas, {200, 300}, {200, 80});
        });
        e.open_scene_now(form);
        app::ParsedScript script = app::parse_script(text);
        EXPECT_EQ(script.error, "");
        app::ScriptRunner runner(opt, std::move(game));
        testing::internal::CaptureStdout();
        int result = runner.run(script.commands);
        output = testing::internal::GetCapturedStdout();
        return result;
    }

    std::filesystem::path dir;
    Seen seen;
    std::string output;
};

TEST_F(FormRun, SlideMovesASliderAsAFingerWould) {
    EXPECT_EQ(run("slide Volume 0.25\nslide Volume 0\nslide Volume 0.8\n"), 1);
    ASSERT_EQ(seen.volumes.size(), 2u) << output;
    EXPECT_NEAR(seen.volumes[0], 0.25f, 0.01f);
    EXPECT_NEAR(seen.volumes[1], 0.0f, 0.01f);
    // 0.8 of the way across lies under the cover: nothing is moved.
    EXPECT_NE(output.find("FAIL line 3: slide Volume 0.8 \xe2\x80\x94 the slider is covered by "
                          "\"Cover\""),
              std::string::npos)
        << output;
}

TEST_F(FormRun, TypeFocusesTheFieldAndEnterEndsTheEdit) {
    EXPECT_EQ(run("type NameField Ana María\n"
                  "key backspace\n"
                  "key enter\n"
                  "type NameField x\n"
                  "type Locked nope\n"),
              1);
    // "Ana María" less its last letter, ended by Enter; the second edit is still open.
    EXPECT_EQ(seen.names, std::vector<std::string>{"Ana Marí"}) << output;
    EXPECT_NE(output.find("FAIL line 5: type Locked nope \xe2\x80\x94 the input field is not "
                          "interactable"),
              std::string::npos)
        << output;
}

}  // namespace
