/*
 * Turns messages from the native iOS side into calls on the shared VeskSDKCallback receiver.
 * Log-in and log-out also record a number under "Logo" in the engine's store, and a user ID goes
 * straight to SDKManager. Each handler that forwards an answer fetches the receiver anew and skips
 * the forwarding when there is none, while the log line is written either way.
 */
#include "sdk/IosNativeCallBack.h"

#include "platform/engine.h"
#include "platform/log.h"
#include "sdk/SDKManager.h"
#include "sdk/VeskSDKCallback.h"

namespace sdk {

namespace {

// The log-in state the iOS SDK reported, committed at once.
void write_logo(int value) {
    platform::Store& store = platform::engine().store();
    store.set_int("Logo", value);
    store.commit();
}

}  // namespace

void IosNativeCallBack::bind(platform::BindTable& t) {
    t.bind("LogoInCallBack", &IosNativeCallBack::LogoInCallBack);
    t.bind("LogoOutCallBack", &IosNativeCallBack::LogoOutCallBack);
    t.bind("ShowVideoCallBack", &IosNativeCallBack::ShowVideoCallBack);
    t.bind("GetUID", &IosNativeCallBack::GetUID);
}

void IosNativeCallBack::awake() {
    game_object().set_survives_load();
}

// The comparison is exact text, so "200 " counts as a failure. Success stores 100 before the
// receiver runs, so its handlers already find the new state; a failure leaves the stored number as
// it was.
void IosNativeCallBack::LogoInCallBack(const std::string& msg) {
    VeskSDKCallback* receiver = VeskSDKCallback::InitCallback();
    if (msg == "200") {
        platform::log_info("回调登录成功");
        write_logo(100);
        if (receiver) receiver->OnLoginSuccess();
    } else {
        if (receiver) receiver->OnLoginFail();
        platform::log_info("回调登录失败");
    }
}

void IosNativeCallBack::LogoOutCallBack(const std::string&) {
    write_logo(0);
    platform::log_info("回调登出");
    if (VeskSDKCallback* receiver = VeskSDKCallback::InitCallback()) receiver->OnLoginOut();
}

void IosNativeCallBack::ShowVideoCallBack(const std::string& msg) {
    if (VeskSDKCallback* receiver = VeskSDKCallback::InitCallback()) receiver->OnRewardVideo(msg);
    platform::log_info("播放激励视频回调");
}

void IosNativeCallBack::GetUID(const std::string& msg) {
    SDKManager::Instance().SetUid(msg);
    platform::log_info("uid为" + msg);
}

}  // namespace sdk
