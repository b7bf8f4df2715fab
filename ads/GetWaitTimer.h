// The reward cool-down's countdown label: from each enable on, once a second, `wait` shows
// what is left ("MM:SS"), or nothing when no cool-down runs.
#pragma once

#include "platform/bindings.h"
#include "platform/ui.h"

namespace ads {

class GetWaitTimer : public platform::BoundComponent<GetWaitTimer> {
  public:
    platform::Ref<platform::Text> wait;

    static void bind(platform::BindTable& t);
    void on_enable() override;

  private:
    void GetRewardWaitTimer();
};

}  // namespace ads
