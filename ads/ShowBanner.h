// The banner placement of a panel: the base's banner, and a line saying whether a big native
// ad could be shown at that moment.
#pragma once

#include "ads/KorviBannerAdsBase.h"

namespace ads {

class ShowBanner : public KorviBannerAdsBase {
  public:
    void on_enable() override;
    void on_disable() override;
};

}  // namespace ads
