// Saves a numbered screenshot, five times the screen size, whenever space goes down.
#pragma once

#include "platform/component.h"

namespace frontend {

class Screenshot : public platform::Component {
  public:
    static constexpr int kSupersize = 5;
    void update() override;
};

}  // namespace frontend
