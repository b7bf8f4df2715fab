/*
 * Schedules one call by bound name in start, which deactivates the component's own object after
 * hideWaitTime seconds.
 */
#include "ads/KorviShowAgeTips.h"

#include "platform/game_object.h"

namespace ads {

void KorviShowAgeTips::bind(platform::BindTable& t) {
    t.bind("HideAgeTips", &KorviShowAgeTips::HideAgeTips);
}

void KorviShowAgeTips::start() {
    invoke("HideAgeTips", hideWaitTime);
}

void KorviShowAgeTips::HideAgeTips() {
    game_object().set_active(false);
}

}  // namespace ads
