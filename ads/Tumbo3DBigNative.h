// The big native placement as panels carry it; it is the base placement unchanged.
#pragma once

#include "ads/KorviBigNativeAdsBase.h"

namespace ads {

class Tumbo3DBigNative : public KorviBigNativeAdsBase {};

}  // namespace ads
