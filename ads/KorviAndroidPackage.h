// The application's package identifier, as the ad layer reports it.
#pragma once

#include <string>

namespace ads {

class KorviAndroidPackage {
  public:
    static std::string KorviGetPackageName();
};

}  // namespace ads
