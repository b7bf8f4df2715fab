// Per-frame key, pointer and text sampling.
#include "platform/input.h"

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/utf8.h"

namespace platform {

// The cast relies on add_system returning the very system it was just handed.
Input& Input::of(Engine& engine) {
    if (auto* in = engine.system<Input>()) return *in;
    return static_cast<Input&>(engine.add_system(std::make_unique<Input>()));
}

void Input::press(Key k) {
    if (held_[index(k)]) return repeat(k);  // a second press without a release
    // Kept apart from held_, because release() clears held_ alone: a press and release between two
    // frames still reaches key_down.
    down_pending_[index(k)] = true;
    held_[index(k)] = true;
    if (k == Key::Backspace) pending_edits_.push_back({TextEdit::Type::Backspace, {}});
    if (k == Key::Return) pending_edits_.push_back({TextEdit::Type::Return, {}});
}

void Input::repeat(Key k) {
    // A repeat for a key that is not held adds no edit.
    if (k == Key::Backspace && held_[index(k)])
        pending_edits_.push_back({TextEdit::Type::Backspace, {}});
}

void Input::text(std::string utf8) {
    if (utf8.empty()) return;
    // Checked before joining, so one bad event cannot spoil text already pending: typing "a", "b",
    // Backspace, "c" leaves the edits "ab", Backspace, "c".
    if (!utf8::valid(utf8)) {
        log_error("typed text refused: it is not UTF-8");
        return;
    }
    // Text events in a row join into one edit; their order against the keys is kept.
    if (!pending_edits_.empty() && pending_edits_.back().type == TextEdit::Type::Text)
        pending_edits_.back().text += utf8;
    else
        pending_edits_.push_back({TextEdit::Type::Text, std::move(utf8)});
}

std::string Input::typed_text() const {
    std::string s;
    for (const TextEdit& e : edits_now_)
        if (e.type == TextEdit::Type::Text) s += e.text;
    return s;
}

void Input::release(Key k) {
    held_[index(k)] = false;
}

void Input::input() {
    down_now_ = down_pending_;
    down_pending_.fill(false);
    // Clearing before the swap hands an empty list back to the pending side; otherwise last
    // frame's events would return a frame later.
    pointer_now_.clear();
    pointer_now_.swap(pending_pointer_);
    edits_now_.clear();
    edits_now_.swap(pending_edits_);
}

}  // namespace platform
