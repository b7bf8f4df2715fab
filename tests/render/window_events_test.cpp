// The desktop window's own behaviour, driven by real SDL events on the offscreen driver: a
// window out of focus or minimised pauses the game (its time and its sound) and picks up
// where it was on return; F11 and Alt+Enter switch to the whole screen and back without the
// game seeing the keys.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "platform/backend/sdl/sdl_backend.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "scenes/GamePlayScene.h"
#include "scenes/scene_list.h"
#include "tests/support/offscreen_game.h"
#include "tests/support/temp_dir.h"

using namespace platform;

namespace {

class WindowEvents : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        test::use_offscreen_video();
        setenv("SDL_AUDIODRIVER", "dummy", 1);  // a device that plays into nothing
    }
    WindowEvents() {
        test::OffscreenGame g = test::open_offscreen_game(data.path(), 216, 384);
        engine = std::move(g.engine);
        window = std::move(g.window);
        if (!window) return;
        frames(2);
    }
    ~WindowEvents() override {
        window.reset();
        engine.reset();
    }
    void frames(int n) {
        for (int i = 0; i < n && window; ++i)
            platform::run_frame(*engine, *window);
    }
    void window_event(SDL_WindowEventID what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = static_cast<Uint8>(what);
        e.window.windowID = SDL_GetWindowID(SDL_GL_GetCurrentWindow());
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }
    void key(SDL_Keycode k, Uint16 mod = KMOD_NONE) {
        for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
            SDL_Event e{};
            e.type = type;
            e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
            e.key.keysym.sym = k;
            e.key.keysym.scancode = SDL_GetScancodeFromKey(k);
            e.key.keysym.mod = mod;
            e.key.windowID = SDL_GetWindowID(SDL_GL_GetCurrentWindow());
            ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
            frames(1);
        }
    }

    LogCapture log;
    test::TempDir data{"mowmaze-window-events"};
    std::unique_ptr<Engine> engine;
    std::unique_ptr<sdl::Backend> window;
};

TEST_F(WindowEvents, OutOfFocusOrMinimisedTheGameWaitsAndGoesOnWhereItWas) {
    ASSERT_TRUE(window);
    const double before = engine->clock().time();
    const uint64_t frame = engine->clock().frame_count();
    EXPECT_FALSE(window->sound_paused());
    for (SDL_WindowEventID away : {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_MINIMIZED}) {
        SCOPED_TRACE(away == SDL_WINDOWEVENT_FOCUS_LOST ? "focus lost" : "minimised");
        const double at = engine->clock().time();
        window_event(away);
        frames(3);
        EXPECT_TRUE(window->paused());
        EXPECT_EQ(engine->clock().time(), at);  // no game time went by
        EXPECT_TRUE(window->sound_paused());
        window_event(away == SDL_WINDOWEVENT_FOCUS_LOST ? SDL_WINDOWEVENT_FOCUS_GAINED
                                                        : SDL_WINDOWEVENT_RESTORED);
        frames(1);
        EXPECT_FALSE(window->paused());
        EXPECT_FALSE(window->sound_paused());
        // The frame after the return steps one frame on.
        EXPECT_NEAR(engine->clock().time() - at, 1.0 / 60, 1e-6);
    }
    EXPECT_GT(engine->clock().frame_count(), frame);
    EXPECT_GT(engine->clock().time(), before);
}

TEST_F(WindowEvents, F11AndAltEnterSwitchTheWholeScreenAndTheGameSeesNeither) {
    ASSERT_TRUE(window);
    ASSERT_TRUE(engine->find("MainMenu"));
    EXPECT_FALSE(window->fullscreen());
    key(SDLK_F11);
    EXPECT_TRUE(window->fullscreen());
    key(SDLK_F11);
    EXPECT_FALSE(window->fullscreen());
    key(SDLK_RETURN, KMOD_LALT);
    EXPECT_TRUE(window->fullscreen());
    key(SDLK_RETURN, KMOD_LALT);
    EXPECT_FALSE(window->fullscreen());
    // Return alone presses the menu's main button; Alt+Enter pressed nothing.
    frames(2);
    EXPECT_TRUE(engine->find("MainMenu"));
    key(SDLK_RETURN);
    frames(2);
    EXPECT_FALSE(engine->find("MainMenu"));
    EXPECT_EQ(log.errors(), 0);
}

}  // namespace
