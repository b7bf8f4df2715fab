// Per-frame key and pointer sampling.
#include "platform/input.h"

#include "platform/engine.h"

namespace platform {

Input& Input::of(Engine& engine) {
    if (auto* in = engine.system<Input>()) return *in;
    return static_cast<Input&>(engine.add_system(std::make_unique<Input>()));
}

void Input::press(Key k) {
    if (!held_[index(k)]) down_pending_[index(k)] = true;
    held_[index(k)] = true;
}

void Input::release(Key k) {
    held_[index(k)] = false;
}

void Input::input() {
    down_now_ = down_pending_;
    down_pending_.fill(false);
    pointer_now_.clear();
    pointer_now_.swap(pending_pointer_);
}

}  // namespace platform
