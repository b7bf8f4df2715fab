// A diagnostic countdown: logs its lifecycle moments and, 1.5 s after each enable, counts a
// number down by one with a log line. It has no other effect.
#pragma once

#include "platform/bindings.h"

namespace ads {

class RewardCd : public platform::BoundComponent<RewardCd> {
  public:
    static void bind(platform::BindTable& t);
    void awake() override;
    void on_enable() override;
    void on_disable() override;

  private:
    void WaitTime();

    float _delayTimer = 10;
};

}  // namespace ads
