// Cycles a UI image's colour through a list of colours, endlessly, while enabled.
#pragma once

#include <vector>

#include "platform/bindings.h"
#include "platform/ui.h"

namespace frontend {

class BG_SHader : public platform::BoundComponent<BG_SHader> {
  public:
    std::vector<platform::Color> colors;  // at least 2
    float duration = 2;                   // seconds per change
    int nextColor = 1;
    int previousColor = 0;
    platform::Ref<platform::Image> image;

    static void bind(platform::BindTable& t);

    void on_enable() override;
    platform::Routine ColorTransition();
};

}  // namespace frontend
