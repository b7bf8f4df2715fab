// The ads example panel: one button per ad request of the facade, and the three
// availability checks asked of the SDK directly (their answers are not shown).
#pragma once

#include "platform/bindings.h"
#include "platform/object.h"
#include "platform/ui.h"

namespace sdk {

class AdsPanel : public platform::BoundComponent<AdsPanel> {
  public:
    platform::Ref<platform::Button> ShowBannerAD;
    platform::Ref<platform::Button> HideBannerAD;
    platform::Ref<platform::Button> GetInterFlag;
    platform::Ref<platform::Button> ShowInterAD;
    platform::Ref<platform::Button> GetRewardADFlag;
    platform::Ref<platform::Button> ShowRewardAD;
    platform::Ref<platform::Button> GetBigNativeAD;
    platform::Ref<platform::Button> ShowBigNativeAD;

    static void bind(platform::BindTable&) {}
    void start() override;
};

}  // namespace sdk
