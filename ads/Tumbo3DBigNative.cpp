// Tumbo3DBigNative adds nothing to its base; this file keeps the one-pair-per-class layout.
#include "ads/Tumbo3DBigNative.h"
