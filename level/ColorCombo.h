// A pair of colours a level is drawn in; which one the grass takes is drawn per level.
#pragma once

#include "platform/math.h"

namespace level {

struct ColorCombo {
    platform::Color colorA;
    platform::Color colorB;
};

}  // namespace level
