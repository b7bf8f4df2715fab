// The base of the banner placements: a panel carrying one asks for a banner while it is shown
// and withdraws it when hidden, optionally chaining an interstitial to either moment or a big
// native ad to the hiding.
#pragma once

#include <string>

#include "platform/bindings.h"

namespace ads {

class KorviBannerAdsBase : public platform::Component {
  public:
    std::string bannerCode = "0";
    bool openNeedShowInter = false;
    bool closeNeedShowInter = false;
    float timer = 0;  // delay of the chained interstitials, seconds
    bool closeNeedShowBigNative = false;

    void on_enable() override;
    void on_disable() override;

  protected:
    KorviBannerAdsBase() = default;  // placed through a derived placement
};

}  // namespace ads
