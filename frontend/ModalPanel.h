// A panel that covers play while it is shown (the win panel, settings, the coin store, the
// shop, the loading cover, the all-levels-complete panel). It tells the HUD manager when it
// comes and goes, so that what lies under it is shaded and untouchable from that very frame.
#pragma once

#include "platform/component.h"

namespace frontend {

class ModalPanel : public platform::Component {
  public:
    void on_enable() override;
    void on_disable() override;
};

}  // namespace frontend
