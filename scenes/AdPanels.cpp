// The placeholder ad panels (banner, interstitial, rewarded video, big native) that the
// editor SDK shows instead of real ads. They are built here, on top of every other screen,
// when the ad layer lands; until then the scene has none.
#include "scenes/PlayScreens.h"

namespace scenes {

void build_ad_panels(PlayUi&) {}

}  // namespace scenes
