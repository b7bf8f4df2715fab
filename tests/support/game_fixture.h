// The real play scene on a real store in a temporary folder, driven the way a player drives
// it: buttons pressed through pointer dispatch, the on-screen joystick dragged with a
// pointer, and what happens read off the scene's named objects (docs/scene-objects.md).
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "level/BubblePop.h"
#include "level/LevelPaths.h"
#include "platform/audio.h"
#include "platform/backend/headless/headless_backend.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/render.h"
#include "platform/texture.h"
#include "platform/ui.h"
#include "scenes/AdPanels.h"
#include "scenes/GamePlayScene.h"
#include "scenes/scene_list.h"
#include "tests/support/temp_dir.h"

namespace test {

inline platform::EngineConfig game_config(const std::filesystem::path& data) {
    std::string error;
    platform::EngineConfig c;
    c.store = platform::Store::open(data, error);
    EXPECT_TRUE(c.store) << error;
    c.assets = MOWMAZE_BUILD_DIR "/assets";  // with the built sounds and the font
    return c;
}

// Where a push of the joystick points: one of the four directions, fully.
enum class Stick { Left, Right, Up, Down };
inline platform::Vector2 stick_value(Stick s) {
    switch (s) {
        case Stick::Left:
            return {-1, 0};
        case Stick::Right:
            return {1, 0};
        case Stick::Up:
            return {0, 1};
        case Stick::Down:
            return {0, -1};
    }
    return {};
}

// A level image drawn as text: '#' wall, '.' grass, 'S' start, top row first; the drawing's
// bottom-left character is cell (0, 0).
inline std::shared_ptr<platform::Texture> level_drawing(const std::vector<std::string>& rows) {
    int h = static_cast<int>(rows.size()), w = static_cast<int>(rows[0].size());
    auto img = std::make_shared<platform::Texture>(w, h, platform::Color{0.2f, 0.4f, 0.2f, 1});
    for (int r = 0; r < h; ++r)
        for (int x = 0; x < w; ++x) {
            char c = rows[r][x];
            if (c == '.') img->set_pixel(x, h - 1 - r, platform::Color::white());
            if (c == 'S') img->set_pixel(x, h - 1 - r, platform::Color::red());
        }
    return img;
}

class GameFixture : public ::testing::Test {
  protected:
    GameFixture() : data_("mowmaze-game"), engine(game_config(data_.path())) {
        platform::headless::install(engine);
        scenes::register_all(engine);
        // The play scene by name: the game itself opens on the start-up scene and the splash
        // (which leave the ad overlay built and listening).
        std::optional<int> play = engine.scene_index(scenes::kGamePlay);
        EXPECT_TRUE(play) << "no scene named " << scenes::kGamePlay;
        scenes::open_scene_with_ads(engine, play.value_or(0));
        frames(2);
    }

    // --- Time ---------------------------------------------------------------------------
    void frames(int n, float dt = 1.0f / 60) {
        for (int i = 0; i < n; ++i)
            engine.step(dt);
    }
    void seconds(double s, float dt = 1.0f / 60) {
        double end = engine.clock().time() + s;
        while (engine.clock().time() < end)
            engine.step(dt);
    }
    // Runs frames until `done` holds, for at most `s` seconds of game time; says whether
    // it came true.
    template <class F>
    bool within(double s, F done, float dt = 1.0f / 60) {
        double end = engine.clock().time() + s;
        while (!done()) {
            if (engine.clock().time() >= end) return false;
            engine.step(dt);
        }
        return true;
    }

    // --- What is on the screen -----------------------------------------------------------
    platform::GameObject* active(const std::string& name) { return engine.find(name); }
    platform::Button* button(const std::string& name) {
        platform::GameObject* o = engine.find(name);
        return o ? o->get_component<platform::Button>() : nullptr;
    }
    bool interactable(const std::string& name) {
        platform::Button* b = button(name);
        return b && b->interactable();
    }
    std::string label() {
        platform::GameObject* o = engine.find("LevelLabel");
        platform::Text* t = o ? o->get_component<platform::Text>() : nullptr;
        return t ? t->text : "<no label>";
    }
    platform::Camera& camera() {
        return *engine.find("Main Camera")->get_component<platform::Camera>();
    }
    // How many times a sound has been started (the swing's is "swoosh").
    int plays(const std::string& clip) { return platform::Audio::of(engine).play_count(clip); }

    // --- Buttons -------------------------------------------------------------------------
    // Whether a press at the centre of `name` reaches its button: it is shown, its centre
    // is on the screen (not on a panel still sliding in), nothing covers it and it can be used.
    bool pressable(const std::string& name) {
        platform::GameObject* o = engine.find(name);
        if (!o || !o->get_component<platform::Button>()) return false;
        platform::Vector2 at = platform::screen_center(*o);
        return engine.display().contains(at) &&
               platform::UiSystem::of(engine).hit(at) == o->get_component<platform::Button>();
    }
    // A click through the real pointer dispatch, on the frame after this call. The button
    // must be there and reachable; pressing what a player cannot press is a test error.
    void click(const std::string& name) {
        platform::GameObject* o = engine.find(name);
        ASSERT_TRUE(o) << name << " is not shown";
        ASSERT_TRUE(pressable(name)) << name << " cannot be pressed now";
        platform::Input::of(engine).tap(platform::screen_center(*o));
        frames(1);
    }
    // Waits, at most `s` seconds, until `name` can be pressed (as a player waits for a panel
    // sliding in), then clicks it.
    void click_when_ready(const std::string& name, double s = 1.0) {
        ASSERT_TRUE(within(s, [&] { return pressable(name); }))
            << name << " never came within reach";
        click(name);
    }
    // Restart as a player meets it: the button, then the interstitial it asks for closed.
    void restart_level() {
        click("RestartButton");
        click("AdInterstitialClose");
    }
    // Presses Play and waits out the swing: the level is built and the mower ready.
    void play() {
        click("PlayButton");
        seconds(2.0);
    }

    // --- The joystick --------------------------------------------------------------------
    // Touches the joystick in the middle of the screen and drags the handle to `value`
    // (each axis -1..1, in handle radii). The touch stays down until release_stick().
    void hold_stick(platform::Vector2 value) {
        platform::GameObject* o = engine.find("Joystick");
        ASSERT_TRUE(o);
        auto* stick = o->get_component<platform::Joystick>();
        platform::Vector2 base{engine.display().width() * 0.5f, engine.display().height() * 0.5f};
        ASSERT_EQ(platform::UiSystem::of(engine).hit(base), stick) << "the joystick is covered";
        float s = o->get_component_in_parent<platform::Canvas>()->scale() * stick->radius;
        platform::Input& in = platform::Input::of(engine);
        in.pointer({platform::PointerEvent::Type::Down, kStickFinger, base});
        in.pointer({platform::PointerEvent::Type::Move,
                    kStickFinger,
                    {base.x + value.x * s, base.y - value.y * s}});
        stick_at_ = base;
    }
    // Drags the held handle on to `value`.
    void move_stick(platform::Vector2 value) {
        platform::GameObject* o = engine.find("Joystick");
        ASSERT_TRUE(o);
        auto* stick = o->get_component<platform::Joystick>();
        float s = o->get_component_in_parent<platform::Canvas>()->scale() * stick->radius;
        platform::Input::of(engine).pointer(
            {platform::PointerEvent::Type::Move,
             kStickFinger,
             {stick_at_.x + value.x * s, stick_at_.y - value.y * s}});
    }
    void release_stick() {
        platform::Input::of(engine).pointer(
            {platform::PointerEvent::Type::Up, kStickFinger, stick_at_});
    }
    // One push as a player makes it: drag the handle to `value`, hold it until the mower
    // starts to move (at most a quarter second), let go, then wait until it rests again.
    // Returns whether the mower moved.
    bool push(platform::Vector2 value, float dt = 1.0f / 60) {
        std::optional<platform::Vector3> from = mower_at();
        hold_stick(value);
        bool moved = within(
            0.25, [&] { return mower_at() != from; }, dt);
        release_stick();
        frames(1, dt);
        // At rest: the same place on two frames in a row (or the mower is gone: a win).
        std::optional<platform::Vector3> last = mower_at();
        for (int i = 0; i < 120; ++i) {
            frames(1, dt);
            std::optional<platform::Vector3> now = mower_at();
            if (now == last) break;
            last = now;
        }
        return moved;
    }
    bool push(Stick s, float dt = 1.0f / 60) { return push(stick_value(s), dt); }

    // --- The level -----------------------------------------------------------------------
    platform::GameObject* mower() { return engine.find("Player"); }
    std::optional<platform::Vector3> mower_at() {
        platform::GameObject* m = mower();
        if (!m) return std::nullopt;
        return m->transform().position();
    }
    // The grid cell the mower stands on (a cell's centre is at (x - 0.5, z - 0.5)).
    std::optional<std::pair<int, int>> mower_cell() {
        std::optional<platform::Vector3> p = mower_at();
        if (!p) return std::nullopt;
        return std::pair{static_cast<int>(std::lround(p->x + 0.5f)),
                         static_cast<int>(std::lround(p->z + 0.5f))};
    }
    // Grass cells of the level on show, and those still uncut (their tuft still standing).
    std::vector<platform::GameObject*> grass_cells() {
        std::vector<platform::GameObject*> out;
        if (platform::GameObject* parent = engine.find("GrassParent"))
            for (size_t i = 0; i < parent->child_count(); ++i)
                if (parent->child(i).active_in_hierarchy()) out.push_back(&parent->child(i));
        return out;
    }
    // A cell is cut once its tuft (the visual its BubblePop shows while uncut) is gone.
    static bool cut(const platform::GameObject& cell) {
        auto* b = cell.get_component<level::BubblePop>();
        return b && !(b->bubble && b->bubble->active_self());
    }
    int grass_left() {
        int n = 0;
        for (platform::GameObject* g : grass_cells())
            n += !cut(*g);
        return n;
    }
    // The colour a cell shows: that of its visible parts, which are painted alike.
    static std::optional<platform::Color> colour_of(const platform::GameObject& o) {
        for (auto* r : o.get_components_in_children<platform::MeshRenderer>())
            return r->drawn_material().color();
        return std::nullopt;
    }
    // The grass colour of the level on show (an uncut cell's), and the mower's (its body is
    // its first child, the part PlayerMaterial paints).
    std::optional<platform::Color> grass_colour() {
        for (platform::GameObject* g : grass_cells())
            if (!cut(*g)) return colour_of(*g);
        return std::nullopt;
    }
    std::optional<platform::Color> mower_colour() {
        platform::GameObject* m = mower();
        if (!m || m->child_count() == 0) return std::nullopt;
        auto* body = m->child(0).get_component<platform::MeshRenderer>();
        if (!body) return std::nullopt;
        return body->drawn_material().color();
    }

    // The level controller, for replacing authored content (the level list) only.
    level::LevelPaths& lp() { return *level::LevelPaths::instance; }
    platform::Store& store() { return engine.store(); }

    // Replaces level `index` with a drawing (see level_drawing).
    void draw_level(int index, const std::vector<std::string>& rows) {
        lp().lvls[index] = level_drawing(rows);
    }

    platform::LogCapture log;

  private:
    static constexpr int kStickFinger = 3;
    TempDir data_;
    platform::Vector2 stick_at_{};

  protected:
    platform::Engine engine;
};

}  // namespace test
