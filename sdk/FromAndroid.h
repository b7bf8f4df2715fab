// The codes of the messages the platform host sends to the game ("type" of the JSON object).
// Code 11 has no name and no meaning.
#pragma once

#include <cstdint>

namespace sdk::VeskSDK {

struct FromAndroid {
    static constexpr int32_t InitSDKSuccessful = 0;
    static constexpr int32_t InitSDKFail = 1;
    static constexpr int32_t LoginSuccess = 2;
    static constexpr int32_t LoginFail = 3;
    static constexpr int32_t Exit = 4;
    static constexpr int32_t PayResult = 5;
    static constexpr int32_t onRedeemResult = 6;
    static constexpr int32_t onResult = 7;
    static constexpr int32_t onResourceResult = 8;
    static constexpr int32_t LogOut = 9;
    static constexpr int32_t onSwitchAccount = 10;
    static constexpr int32_t GameArchive = 12;
    static constexpr int32_t OnSelectResult = 13;
};

}  // namespace sdk::VeskSDK
