// A reward button's logic: each start adds the counting rule of placement "1", and a press
// asks for a rewarded video with a 2-minute cool-down. Its own callback only logs; whatever
// pays is added to the reward callbacks by the scene that places the button.
#pragma once

#include "platform/bindings.h"

namespace ads {

class ShowReward : public platform::BoundComponent<ShowReward> {
  public:
    static void bind(platform::BindTable& t);
    void start() override;
    void SendGift();

  private:
    void AddGold();
};

}  // namespace ads
