#include "level/MaterialController.h"

#include "platform/engine.h"
#include "platform/random.h"

namespace level {

void MaterialController::bind(platform::BindTable& t) {
    t.field("colorIndex", &MaterialController::colorIndex);
    t.field("isUsingA", &MaterialController::isUsingA);
}

MaterialController* MaterialController::find() {
    // The scene has one; every grass cell asks when it starts, so keep the answer while it
    // stays valid instead of walking the whole scene hundreds of times per build.
    static platform::Ref<MaterialController> found;
    if (MaterialController* m = found.get(); m && m->game_object().active_in_hierarchy()) return m;
    found = platform::engine().find_object_of_type<MaterialController>();
    return found.get();
}

void MaterialController::SetNewColorCombo() {
    // With fewer than two drawable pairs the draw below could never end.
    MM_CHECK(colors.size() >= 14, "the colour-pair table needs at least 14 pairs");
    previousColorIndex = colorIndex;
    do {
        colorIndex = platform::random::range(12, static_cast<int>(colors.size()));
        isUsingA = platform::random::range(0, 2) != 0;
    } while (colorIndex == previousColorIndex);
    if (colorText) colorText->text = std::to_string(colorIndex);
}

platform::Color MaterialController::BubbleColor() const {
    const ColorCombo& c = colors[colorIndex];
    return isUsingA ? c.colorA : c.colorB;
}

platform::Color MaterialController::PlayerColor() const {
    const ColorCombo& c = colors[colorIndex];
    return isUsingA ? c.colorB : c.colorA;
}

}  // namespace level
