// Host messages through the receiver: the input as a whole message, and as the payload of
// each code whose payload is parsed (purchases, redeemed gifts, blocked-word answers).
#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/engine.h"
#include "platform/log.h"
#include "sdk/VeskSDKCallback.h"
#include "sdk/VeskSDKInterface.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool handlers = [] {
        platform::set_console_log(false);
        sdk::VeskSDKInterface& s = sdk::VeskSDKInterface::Instance();
        // Handlers that touch every argument, so a bad value shows under the sanitizers.
        static size_t sink = 0;
        s.OnPayResult = [](int32_t c, const std::string& p, const std::string& o) {
            sink += static_cast<size_t>(c) + p.size() + o.size();
        };
        s.OnRedeemResult = [](int32_t n, const std::string& t, const std::string& m) {
            sink += static_cast<size_t>(n) + t.size() + m.size();
        };
        s.OnBlockedWordsResult = [](bool a, bool b) { sink += a + b; };
        s.OnRewardVideo = [](const std::string& c) { sink += c.size(); };
        s.OnLoginSuccess = [] { ++sink; };
        return true;
    }();
    (void)handlers;
    // An engine per input: the receiver and the facade it makes live and die with it.
    platform::Engine engine;
    sdk::VeskSDKCallback* receiver = sdk::VeskSDKCallback::InitCallback();
    std::string text(reinterpret_cast<const char*>(data), size);
    receiver->recieveMessageFromAndroid(text);
    for (int code : {5, 6, 13}) {
        // Bytes that are not UTF-8 become replacement characters, as a host's JSON writer
        // would never send them raw inside a string.
        nlohmann::json message = {{"type", code}, {"msg", text}};
        receiver->recieveMessageFromAndroid(
            message.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    }
    return 0;
}
