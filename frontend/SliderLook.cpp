/*
 * Writes the slider's value straight into horizontal anchors, with no scaling in between.
 */
#include "frontend/SliderLook.h"

namespace frontend {

void SliderLook::update() {
    if (!slider) return;
    float v = slider->value();
    if (fill) fill->anchor_max.x = v;
    if (handle) handle->anchor_min.x = handle->anchor_max.x = v;
}

}  // namespace frontend
