#include "level/MaterialController.h"

#include "level/BubblePop.h"
#include "level/PlayerMaterial.h"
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
    const bool was_safe = safeDrawn;
    safeDrawn = safe_colours() && safeColors.size() >= 2;
    previousColorIndex = colorIndex;
    const int first = safeDrawn ? 0 : 12;
    const int end = static_cast<int>(safeDrawn ? safeColors.size() : colors.size());
    do {
        colorIndex = platform::random::range(first, end);
        isUsingA = platform::random::range(0, 2) != 0;
    } while (colorIndex == previousColorIndex && safeDrawn == was_safe);
    // Of a colour-blind pair the grass takes the lighter colour: it then stands out from the
    // dark walls too, where lightness is all such eyes go by.
    if (safeDrawn) {
        auto light = [](platform::Color x) {
            return 0.2126f * x.r + 0.7152f * x.g + 0.0722f * x.b;
        };
        isUsingA = light(pair().colorA) >= light(pair().colorB);
    }
    if (colorText) colorText->text = std::to_string(colorIndex);
}

bool MaterialController::safe_colours() const {
    return platform::engine().store().get_int(kSafeColoursKey, 0) == 1;
}

void MaterialController::use_safe_colours(bool on) {
    platform::engine().store().set_int(kSafeColoursKey, on ? 1 : 0);
    SetNewColorCombo();
    for (BubblePop* b : platform::engine().find_objects_of_type<BubblePop>())
        b->repaint();
    for (PlayerMaterial* p : platform::engine().find_objects_of_type<PlayerMaterial>())
        p->apply();
}

const ColorCombo& MaterialController::pair() const {
    return safeDrawn ? safeColors[colorIndex] : colors[colorIndex];
}

platform::Color MaterialController::BubbleColor() const {
    return isUsingA ? pair().colorA : pair().colorB;
}

platform::Color MaterialController::PlayerColor() const {
    return isUsingA ? pair().colorB : pair().colorA;
}

}  // namespace level
