#include "frontend/UIPngRotate.h"

#include <cmath>

#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/ui.h"

namespace frontend {

void UIPngRotate::update() {
    auto* r = game_object().get_component<platform::RectTransform>();
    if (!r) return;
    // Kept within one turn so a long menu visit keeps full float precision.
    r->rotation = std::fmod(r->rotation + speed * platform::engine().clock().delta_time(), 360.0f);
}

}  // namespace frontend
