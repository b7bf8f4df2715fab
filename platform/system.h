// Engine-wide services that take part in the frame (input, physics, rendering) plug in
// as systems; each hook runs in its phase of platform/frame_order.h.
#pragma once

namespace platform {

class System {
  public:
    virtual ~System() = default;
    virtual void input() {}                // phase 1, after host messages
    virtual void physics(float /*dt*/) {}  // phase 4
    virtual void render() {}               // phase 7
};

}  // namespace platform
