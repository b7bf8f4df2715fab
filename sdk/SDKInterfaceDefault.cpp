/*
 * Takes the calls that arrive through the VeskSDKInterface virtuals and ends them inside the
 * process. A display request goes through raise() to the event bus first and then to the log,
 * while most other requests go straight to the log. The object holds no state of its own; the
 * log-in flag it switches lives in VeskSDKCallback, where SDKManager reads it before a log-in or a
 * purchase.
 */
#include "sdk/SDKInterfaceDefault.h"

#include "bus/EventManager.h"
#include "platform/log.h"
#include "sdk/VeskSDKCallback.h"

namespace sdk {

using bus::ClientEventType;

namespace {

void log(const std::string& line) {
    platform::log_info(line);
}

// The event goes out before the line is written.
void raise(ClientEventType type) {
    bus::EventManager::Instance().DispatchClientEvent(type);
}

}  // namespace

void SDKInterfaceDefault::Login() {
    // SetLoggedIn makes the receiver if there is none yet. The OnLoginSuccess slot is not run and
    // SDKManager's uid is not set, so code that waits for either sees no log-in here.
    VeskSDKCallback::SetLoggedIn(true);
    log("登录/Login");
}

void SDKInterfaceDefault::SwitchAccount() {
    log("切换账号/SwitchAccount");
}

void SDKInterfaceDefault::Logout() {
    VeskSDKCallback::SetLoggedIn(false);
    log("登出/Logout");
}

void SDKInterfaceDefault::ShowBanner(const std::string& msg) {
    // The event carries its type alone; msg reaches the log line and nothing else.
    raise(ClientEventType::ShowBanner);
    log("显示横幅/ShowBanner:" + msg);
}

void SDKInterfaceDefault::HideBanner() {
    raise(ClientEventType::HideBanner);
    log("关闭横幅/HideBanner");
}

void SDKInterfaceDefault::ShowSplash() {
    log("显示闪屏/ShowSplash");
}

bool SDKInterfaceDefault::getIntersFlag() {
    // A constant yes lets SDKManager::ShowInters pass its check, so the event below goes out on
    // every request.
    return true;
}

void SDKInterfaceDefault::ShowInters() {
    raise(ClientEventType::ShowInter);
    log("播放插屏广告/Play InterstitialAd  ads");
}

bool SDKInterfaceDefault::getVideoFlag() {
    return true;
}

void SDKInterfaceDefault::ShowReward() {
    raise(ClientEventType::ShowVideo);
    log("播放激励视频广告/Play RewardVideo ads");
}

bool SDKInterfaceDefault::getBigNativeFlag() {
    return true;
}

void SDKInterfaceDefault::showBigNative() {
    raise(ClientEventType::ShowBigNative);
    log("播放大图广告/showBigNative");
}

void SDKInterfaceDefault::hideBigNative() {
    log("关闭大图广告/hideBigNative");
}

void SDKInterfaceDefault::checkBigNative() {
    log("点击大图广告/checkBigNative");
}

// Charges nothing and leaves OnPayResult uncalled, so no delivery follows from it. A Price of 6 is
// joined directly to its label and reads "Price6" in the log.
void SDKInterfaceDefault::Pay(int32_t Price, const std::string& ProductId,
                              const std::string& ProductName, const std::string& ProductDesc) {
    log("支付/Pay==价格/Price" + std::to_string(Price) + "  产品Id/ProductId:" + ProductId +
        "  产品名称/ProductName:" + ProductName + "  产品描述/ProductDesc：" + ProductDesc);
}

void SDKInterfaceDefault::SetPropDeliveredComplete(const std::string& orderId) {
    log("分发道具完成：" + orderId);
}

void SDKInterfaceDefault::Gift(const std::string& msg) {
    log("兑换礼品/Gift：" + msg);
}

bool SDKInterfaceDefault::isSupportExit() {
    return true;
}

void SDKInterfaceDefault::Exit() {
    log("退出/Exit");
}

void SDKInterfaceDefault::queryGameData(const std::string& Url) {
    log("查询游戏数据/queryGameData：" + Url);
}

// Both arguments are ignored and nothing is stored, so getGameArchive has no save to hand back.
void SDKInterfaceDefault::setGameArchive(const std::string&, const std::string&) {
    log("游戏存档/Game save");
}

void SDKInterfaceDefault::getGameArchive(const std::string&) {
    log("游戏读档/Game loading");
}

void SDKInterfaceDefault::ClearGameArchive(const std::string&) {
    log("清理存档/Clear Game Archive");
}

void SDKInterfaceDefault::Openforum() {
    log("打开论坛/Openforum");
}

void SDKInterfaceDefault::OpenMoreGame() {
    log("打开更多游戏/OpenMoreGame");
}

void SDKInterfaceDefault::UmCustomEvent(const std::string&) {
    log("打点调用/UmCustomEvent");
}

void SDKInterfaceDefault::UmCustomEvents(const std::string&, const std::string&) {
    log("多参数自定义打点/UmCustomEvents");
}

void SDKInterfaceDefault::UmRegisterEvent(const std::string&) {
    log("注册打点/RegisterEven");
}

void SDKInterfaceDefault::getBlockedWords(const std::string&) {
    log("敏感词检测/get Blocked Words");
}

int32_t SDKInterfaceDefault::requestChannelValue() {
    // The log line marks the request; the value returned is a fixed 0.
    log("渠道号/request Channel Value");
    return 0;
}

}  // namespace sdk
