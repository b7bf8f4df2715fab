// The garden the camera swing passes over between two levels: shown only while a swing runs,
// so the view is never empty while the board is out of sight, and costs nothing in play.
#pragma once

#include "platform/component.h"
#include "platform/object.h"

namespace level {

class SwingScenery : public platform::Component {
  public:
    platform::Ref<platform::GameObject> scenery;  // kept inactive outside swings

    void update() override;
};

}  // namespace level
