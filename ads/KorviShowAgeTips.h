// The age-rating tip on the start-up screen: hides itself a few seconds after it appears.
#pragma once

#include "platform/bindings.h"

namespace ads {

class KorviShowAgeTips : public platform::BoundComponent<KorviShowAgeTips> {
  public:
    float hideWaitTime = 3;

    static void bind(platform::BindTable& t);
    void start() override;

  private:
    void HideAgeTips();
};

}  // namespace ads
