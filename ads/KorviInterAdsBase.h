// The interstitial placement of a panel: an interstitial each time the panel is shown, at once
// or after an authored delay.
#pragma once

#include "platform/bindings.h"

namespace ads {

class KorviInterAdsBase : public platform::Component {
  public:
    bool needDelayShowInter = false;
    float delayTimer = 0;  // seconds, used only with needDelayShowInter

    void on_enable() override;
};

}  // namespace ads
