// Keys, pointers and typed text as the backend reports them, sampled once per frame:
// events that arrive between frames become this frame's events in the input phase.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "platform/math.h"
#include "platform/system.h"

namespace platform {

class Engine;

// Return stands for both Enter keys. F3 is the developer's frame readout (FrameReadout).
enum class Key {
    Space,
    Escape,
    Home,
    Left,
    Right,
    Up,
    Down,
    W,
    A,
    S,
    D,
    Backspace,
    Return,
    F3,
    Tab,
    Count
};

struct PointerEvent {
    enum class Type { Down, Move, Up };
    Type type;
    int id = 0;          // finger or mouse button
    Vector2 position{};  // screen pixels, origin at the top left, y down
};

// One step of text entry, in the order typed: text, or an editing key (a press or an
// auto-repeat of a held Backspace).
struct TextEdit {
    enum class Type { Text, Backspace, Return };
    Type type;
    std::string text;  // UTF-8, for Text
};

class Input : public System {
  public:
    // The engine's input, added on first use.
    static Input& of(Engine& engine);

    // --- From the backend (main thread, between frames) --------------------------------
    void press(Key k);
    void release(Key k);
    // The system's auto-repeat of a held key. Only Backspace repeats as an edit, so holding
    // it deletes on; a repeat is never a new key_down.
    void repeat(Key k);
    // Text typed since the previous frame, as UTF-8 (what a keyboard or input method
    // committed). Malformed UTF-8 is refused with an error line.
    void text(std::string utf8);
    void pointer(PointerEvent e) { pending_pointer_.push_back(e); }
    // A press and release at one point, as a click or a quick touch.
    void tap(Vector2 at, int id = 0) {
        pointer({PointerEvent::Type::Down, id, at});
        pointer({PointerEvent::Type::Up, id, at});
    }

    // --- For the game ------------------------------------------------------------------
    // The key went down since the previous frame.
    bool key_down(Key k) const { return down_now_[index(k)]; }
    // Held now, or pressed since the previous frame: a tap shorter than a frame still
    // counts as held for the frame that sees it.
    bool key_held(Key k) const { return held_[index(k)] || down_now_[index(k)]; }
    const std::vector<PointerEvent>& pointer_events() const { return pointer_now_; }
    // This frame's typed text and editing keys, in the order they came.
    const std::vector<TextEdit>& text_edits() const { return edits_now_; }
    // This frame's typed text alone, joined.
    std::string typed_text() const;

    void input() override;

  private:
    static size_t index(Key k) { return static_cast<size_t>(k); }
    static constexpr size_t kKeys = static_cast<size_t>(Key::Count);
    std::array<bool, kKeys> held_{}, down_pending_{}, down_now_{};
    std::vector<PointerEvent> pending_pointer_, pointer_now_;
    std::vector<TextEdit> pending_edits_, edits_now_;
};

}  // namespace platform
