// One blocked word of the local blocked-word list.
#pragma once

#include <string>

namespace ads {

struct KorviMaskWord {
    std::string field;
};

}  // namespace ads
