// The garden the camera swing passes over between two levels: shown only while a swing runs,
// so the view is never empty while the board is out of sight, and costs nothing in play; on
// a screen wider than a phone's, which sees past the board's frame, always.
#pragma once

#include "platform/component.h"
#include "platform/object.h"

namespace level {

class SwingScenery : public platform::Component {
  public:
    platform::Ref<platform::GameObject> scenery;  // kept inactive outside swings
    // Width over height past which the board's frame does not fill the view at rest.
    static constexpr float kWidestBareScreen = 0.6f;

    void update() override;
};

}  // namespace level
