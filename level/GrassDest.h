// A simpler grass cell: on the mower's touch it leaves an effect and removes itself.
#pragma once

#include "platform/component.h"
#include "platform/prefab.h"

namespace level {

class GrassDest : public platform::Component {
  public:
    platform::Prefab pickupEffect;

    void on_trigger_enter(platform::GameObject& other) override;
    void Pickup();
};

}  // namespace level
