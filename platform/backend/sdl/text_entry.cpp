// SDL text events into Input, and text input switched with the focus.
#include "platform/backend/sdl/text_entry.h"

#include <SDL.h>

#include <cmath>

#include "platform/input.h"
#include "platform/log.h"
#include "platform/ui.h"

namespace platform::sdl {

TextEntry::TextEntry(Engine& engine) : engine_(engine), main_thread_(std::this_thread::get_id()) {
    // SDL turns text input on when video starts on the desktop; letters typed while playing
    // (the WASD keys) are no text.
    SDL_StopTextInput();
    SDL_AddEventWatch(&TextEntry::watch, this);
}

TextEntry::~TextEntry() {
    SDL_DelEventWatch(&TextEntry::watch, this);
}

// The window's own key mapping leaves out key repeats, which the mower's keys must not see;
// a held Backspace has to repeat, so the editing keys are taken here, as SDL queues them
// (during the backend's event poll, between frames).
int TextEntry::watch(void* self, SDL_Event* e) {
    auto& t = *static_cast<TextEntry*>(self);
    if (e->type != SDL_TEXTINPUT && e->type != SDL_KEYDOWN && e->type != SDL_KEYUP) return 1;
    if (std::this_thread::get_id() != t.main_thread_) {
        log_error("text entry: an SDL event came from another thread; dropped");
        return 1;
    }
    Input& in = Input::of(t.engine_);
    if (e->type == SDL_TEXTINPUT) {
        // Text queued before the field lost its focus belongs to no one.
        if (t.active_) in.text(e->text.text);
        return 1;
    }
    Key k;
    switch (e->key.keysym.sym) {
        case SDLK_BACKSPACE:
            k = Key::Backspace;
            break;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            if (e->key.keysym.mod & KMOD_ALT) return 1;  // Alt+Enter: the whole screen
            k = Key::Return;
            break;
        default:
            return 1;
    }
    if (e->type == SDL_KEYUP)
        in.release(k);
    else if (e->key.repeat)
        in.repeat(k);
    else
        in.press(k);
    return 1;
}

void TextEntry::update() {
    const UiSystem* ui = engine_.system<UiSystem>();
    InputField* field = ui ? ui->focused_field() : nullptr;
    if (bool want = field != nullptr; want != active_) {
        active_ = want;
        if (!want) {
            SDL_StopTextInput();
            return;
        }
        // Input methods place their candidate window beside this rectangle, in window points.
        SDL_Window* w = SDL_GetKeyboardFocus();
        const Canvas* c = field->game_object().get_component_in_parent<Canvas>();
        if (w && c) {
            int ww, wh, pw, ph;
            SDL_GetWindowSize(w, &ww, &wh);
            SDL_GL_GetDrawableSize(w, &pw, &ph);
            Rect r = ui_rect(field->game_object());  // unturned: near enough for a hint
            float s = c->scale() * (pw > 0 ? float(ww) / pw : 1.0f);
            SDL_Rect sr{int(std::lround(r.min.x * s)), int(std::lround(wh - r.max.y * s)),
                        int(std::lround(r.size().x * s)), int(std::lround(r.size().y * s))};
            SDL_SetTextInputRect(&sr);
        }
        SDL_StartTextInput();
    }
}

}  // namespace platform::sdl
