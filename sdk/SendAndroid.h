// The codes of the messages the game sends to the Android host activity (the message type of
// ReceiveMessageFromGame). Codes 9 and 10 have no name; 0, 15, 21 and 27 to 29 are never sent.
#pragma once

#include <cstdint>

namespace sdk::VeskSDK {

// Names the outgoing message codes as plain int32_t constants, so they go into a message without a
// cast from an enum. The numbers are a contract with the host: changing one here alone makes the
// host take the message for another. They are separate from the inbound codes of FromAndroid,
// where the same number can mean something else.
struct SendAndroid {
    static constexpr int32_t InitSDK = 0;
    static constexpr int32_t Login = 1;
    static constexpr int32_t Pay = 2;
    static constexpr int32_t ShowInterVideo = 3;
    static constexpr int32_t BannerAD = 4;
    static constexpr int32_t ShowRewardedVideo = 5;
    // Inbound code 6 is the redeem result with its propNumber payload, handled in
    // VeskSDKCallback::Dowork; outgoing 6 is this request.
    static constexpr int32_t Gift = 6;
    static constexpr int32_t payOK = 7;
    static constexpr int32_t Exit = 8;
    static constexpr int32_t ShowSplash = 11;
    static constexpr int32_t queryGameData = 12;
    // Inbound 13 is the blocked words result, which has nothing to do with this outgoing 13.
    static constexpr int32_t OpenMoment = 13;
    static constexpr int32_t HideBanner = 14;
    static constexpr int32_t getBigNativeFlag = 15;
    static constexpr int32_t hideBigNative = 16;
    static constexpr int32_t checkBigNative = 17;
    static constexpr int32_t OpenMoreGame = 18;
    static constexpr int32_t showBigNative = 19;
    static constexpr int32_t UmCustomEvent = 20;
    static constexpr int32_t UmCustomEvents = 21;
    static constexpr int32_t switchAccount = 22;
    static constexpr int32_t onLogout = 23;
    static constexpr int32_t UmRegisterEvent = 24;
    static constexpr int32_t setGameArchive = 25;
    static constexpr int32_t getGameArchive = 26;
    static constexpr int32_t showNativeInters = 27;
    static constexpr int32_t setVibrator = 28;
    static constexpr int32_t requestChannelValue = 29;
    static constexpr int32_t getBlockedWords = 30;
    static constexpr int32_t ClearGameArchive = 31;
};

}  // namespace sdk::VeskSDK
