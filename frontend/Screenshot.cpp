/*
 * Numbers each capture from a counter in the store, so the count does not depend on this
 * component's lifetime.
 */
#include "frontend/Screenshot.h"

#include "platform/engine.h"
#include "platform/input.h"

namespace frontend {

void Screenshot::update() {
    platform::Engine& e = platform::engine();
    if (!platform::Input::of(e).key_down(platform::Key::Space)) return;
    platform::Store& s = e.store();
    // With no counter stored, the first file is Screenshots/0.png.
    int n = s.get_int("Screenshot Counter", 0);
    e.device().capture_screenshot("Screenshots/" + std::to_string(n) + ".png", kSupersize);
    s.add_int("Screenshot Counter", 1);  // stops at the largest int, never wraps
}

}  // namespace frontend
