// The real play scene on a real store in a temporary folder, driven through its controls.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "frontend/UI_Manager.h"
#include "level/LevelPaths.h"
#include "level/SlideModel.h"
#include "level/movePlayer.h"
#include "platform/backend/headless/headless_backend.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/ui.h"
#include "scenes/scene_list.h"

namespace test {

inline platform::EngineConfig game_config(const std::filesystem::path& data) {
    std::string error;
    platform::EngineConfig c;
    c.store = platform::Store::open(data, error);
    c.assets = MOWMAZE_BUILD_DIR "/assets";  // with the built sounds and the font
    return c;
}

class GameFixture : public ::testing::Test {
  protected:
    GameFixture() : data_(make_dir()), engine(game_config(data_)) {
        platform::headless::install(engine);
        scenes::register_all(engine);
        engine.open_scene_now(0);
        frames(2);
    }
    ~GameFixture() override { std::filesystem::remove_all(data_); }

    static std::filesystem::path make_dir() {
        char tmpl[] = "/tmp/mowmaze-game-XXXXXX";
        return mkdtemp(tmpl);
    }

    void frames(int n, float dt = 1.0f / 60) {
        for (int i = 0; i < n; ++i)
            engine.step(dt);
    }
    void seconds(double s, float dt = 1.0f / 60) {
        double end = engine.clock().time() + s;
        while (engine.clock().time() < end)
            engine.step(dt);
    }
    level::LevelPaths& lp() { return *level::LevelPaths::instance; }
    platform::Store& store() { return engine.store(); }
    platform::GameObject* active(const std::string& name) { return engine.find(name); }

    // A click through the real pointer dispatch, on the frame after this call.
    void click(const std::string& name) {
        platform::GameObject* o = engine.find(name);
        ASSERT_TRUE(o) << name << " is not active";
        platform::Vector2 at = platform::screen_center(*o);
        platform::Input::of(engine).tap(at);
        frames(1);
    }

    level::movePlayer* mower() {
        return lp().playerInHeir ? lp().playerInHeir->get_component<level::movePlayer>() : nullptr;
    }
    // Holds the key of `d` for one frame, then waits until the mower rests again.
    void push(platform::Key k, float dt = 1.0f / 60) {
        platform::Input& in = platform::Input::of(engine);
        in.press(k);
        frames(1, dt);
        in.release(k);
        for (int i = 0; i < 600 && mower() && !mower()->stationary; ++i)
            frames(1, dt);
    }
    // Presses Play and waits out the swing: the level is built and the mower ready.
    void play() {
        click("PlayButton");
        seconds(2.0);
    }

    // Replaces level `index` with a drawing: '#' wall, '.' grass, 'S' start, top row first.
    void draw_level(int index, const std::vector<std::string>& rows) {
        int h = static_cast<int>(rows.size()), w = static_cast<int>(rows[0].size());
        auto img = std::make_shared<platform::Texture>(w, h, platform::Color{0.2f, 0.4f, 0.2f, 1});
        for (int r = 0; r < h; ++r)
            for (int x = 0; x < w; ++x) {
                char c = rows[r][x];
                if (c == '.') img->set_pixel(x, h - 1 - r, platform::Color::white());
                if (c == 'S') img->set_pixel(x, h - 1 - r, platform::Color::red());
            }
        lp().lvls[index] = img;
    }
    int uncut() {
        int n = 0;
        for (auto* b : lp().GrassChildOf->get_components_in_children<level::BubblePop>())
            n += !b->popped;
        return n;
    }

    platform::LogCapture log;

  private:
    std::filesystem::path data_;

  protected:
    platform::Engine engine;
};

}  // namespace test
