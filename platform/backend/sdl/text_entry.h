// Text entry on the desktop: SDL's typed text and the editing keys (Backspace with its
// auto-repeat, both Enter keys) reach the engine's Input, and the system's text input
// (input method, on-screen keyboard) is on only while an input field is focused.
#pragma once

#include <thread>

#include "platform/engine.h"

union SDL_Event;

namespace platform::sdl {

class TextEntry {
  public:
    // Watches SDL's events from now on; text input starts off.
    explicit TextEntry(Engine& engine);
    ~TextEntry();
    TextEntry(const TextEntry&) = delete;
    TextEntry& operator=(const TextEntry&) = delete;

    // Turns text input on or off to match the UI's focused field, once per frame.
    void update();

  private:
    static int watch(void* self, SDL_Event* e);
    Engine& engine_;
    std::thread::id main_thread_;
    bool active_ = false;
};

}  // namespace platform::sdl
