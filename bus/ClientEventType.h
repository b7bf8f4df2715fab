// The client events announced on the bus: ad display requests of the editor SDK and the
// moment a rewarded video takes over the screen.
#pragma once

#include <cstdint>
#include <string_view>

namespace bus {

enum class ClientEventType : int32_t {
    ReturnGame = 0,
    ShowBanner = 1,
    HideBanner = 2,
    ShowInter = 3,
    ShowVideo = 4,
    ShowBigNative = 5,
};

// The enumerator's own name ("ShowBanner"), or the number for a value outside the list.
std::string ClientEventTypeName(ClientEventType type);

}  // namespace bus
