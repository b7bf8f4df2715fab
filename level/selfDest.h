// Removes its object (and everything under it) a fixed time after it starts: for one-shot
// effects that nothing else removes, such as the win confetti.
#pragma once

#include "platform/bindings.h"

namespace level {

class selfDest : public platform::BoundComponent<selfDest> {
  public:
    float time_ = 3.0f;

    static void bind(platform::BindTable& t);
    void start() override;
    platform::Routine selfDestruct_();
};

}  // namespace level
