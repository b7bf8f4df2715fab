// Draws a slider's value: the filled part of its track and the handle follow the value
// every frame, whoever set it (a finger, or the stored volume at start).
#pragma once

#include "platform/component.h"
#include "platform/object.h"
#include "platform/ui.h"

namespace frontend {

class SliderLook : public platform::Component {
  public:
    platform::Ref<platform::Slider> slider;
    platform::Ref<platform::RectTransform> fill;    // stretched from the left to the value
    platform::Ref<platform::RectTransform> handle;  // centred on the value

    void update() override;
};

}  // namespace frontend
