// Keys and pointers as the backend reports them, sampled once per frame: events that
// arrive between frames become this frame's events in the input phase.
#pragma once

#include <array>
#include <vector>

#include "platform/math.h"
#include "platform/system.h"

namespace platform {

class Engine;

enum class Key { Space, Escape, Home, Left, Right, Up, Down, W, A, S, D, Count };

struct PointerEvent {
    enum class Type { Down, Move, Up };
    Type type;
    int id = 0;          // finger or mouse button
    Vector2 position{};  // screen pixels, origin at the top left, y down
};

class Input : public System {
  public:
    // The engine's input, added on first use.
    static Input& of(Engine& engine);

    // --- From the backend (main thread, between frames) --------------------------------
    void press(Key k);
    void release(Key k);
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

    void input() override;

  private:
    static size_t index(Key k) { return static_cast<size_t>(k); }
    static constexpr size_t kKeys = static_cast<size_t>(Key::Count);
    std::array<bool, kKeys> held_{}, down_pending_{}, down_now_{};
    std::vector<PointerEvent> pending_pointer_, pointer_now_;
};

}  // namespace platform
