// The big native ad placement of a panel: a big native ad while the panel is shown, withdrawn
// when it is hidden, optionally chaining an interstitial to either moment or a banner to the
// hiding.
#pragma once

#include <string>

#include "platform/bindings.h"
#include "platform/routine.h"

namespace ads {

class KorviBigNativeAdsBase : public platform::Component {
  public:
    bool openNeedShowInter = false;
    bool closeNeedShowInter = false;
    float timer = 0;  // delay of the chained interstitials, seconds
    bool closeNeedShowBanner = false;
    std::string bannerCode = "0";  // placement of that banner
    // Seconds of real time the panel is seen before the ad comes over it (0: with the panel).
    float showAfter = 0;

    void on_enable() override;
    void on_disable() override;

  private:
    void show();
    platform::Routine show_later();
};

}  // namespace ads
